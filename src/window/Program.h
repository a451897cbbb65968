// The whole program: the application, the main window with its first game, the dialogs, the loop.
#pragma once

#include <functional>

class TMainForm;

// Runs the game to its end and gives the process's exit status. `beforeShow` sees the main window
// once it and its dialogs are made, just before it is first shown.
int RunProgram(int& argc, char** argv, const std::function<void(TMainForm&)>& beforeShow = {});
