// Program start.
#include "Main.h"

#include "BenchSwitch.h"
#include "Program.h"

int main(int argc, char** argv) {
    ProgramHooks hooks;
    hooks.beforeShow = [](TMainForm& form) { QuitAfterFirstFrameWhenBenchmarked(form); };
    return RunProgram(argc, argv, hooks);
}
