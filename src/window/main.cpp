// Program start.
#include "MainWindow.h"
#include "Program.h"
#ifdef QUELVARA_BENCH
#include <cstdlib>

#include "BenchSwitch.h"
#endif

int main(int argc, char** argv) {
    ProgramHooks hooks;
#ifdef QUELVARA_BENCH
    hooks.beforeShow = [](MainWindow& form) { QuitAfterFirstFrameWhenBenchmarked(form); };
    // A benchmark compares SoundFonts by path, never by changing the system's choice.
    if (const char* soundFont = std::getenv("QUELVARA_BENCH_SOUNDFONT"))
        hooks.soundFont = soundFont;
#endif
    return RunProgram(argc, argv, hooks);
}
