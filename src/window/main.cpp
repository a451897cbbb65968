// Program start.
#include "Main.h"

#include "BenchSwitch.h"
#include "Program.h"

int main(int argc, char** argv) {
    return RunProgram(argc, argv,
                      [](TMainForm& form) { QuitAfterFirstFrameWhenBenchmarked(form); });
}
