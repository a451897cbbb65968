// Program start.
#include "Main.h"

#include "Program.h"
#ifdef QUELVARA_BENCH
#include "BenchSwitch.h"
#endif

int main(int argc, char** argv) {
    // Left as constructed in ordinary builds; only a bench build fills in beforeShow.
    ProgramHooks hooks;
#ifdef QUELVARA_BENCH
    hooks.beforeShow = [](TMainForm& form) { QuitAfterFirstFrameWhenBenchmarked(form); };
#endif
    return RunProgram(argc, argv, hooks);
}
