// The whole program: the application, the main window with its first game, the dialogs, the loop.
#pragma once

#include <functional>
#include <string>

class MainWindow;

struct ProgramHooks {
    // Runs once the application exists, before the main window's start sequence.
    std::function<void()> beforeStart;
    // Sees the main window once it and its dialogs are made, just before it is first shown.
    std::function<void(MainWindow&)> beforeShow;
    // The SoundFont the tune plays with, when not the system's.
    std::string soundFont;
};

// Runs the game to its end and gives the process's exit status: a failure when a polite ending
// (a signal, the end of the session) could not save the settings.
int RunProgram(int& argc, char** argv, const ProgramHooks& hooks = {});
