// The whole program: the application, the main window with its first game, the dialogs, the loop.
#include "Program.h"

#include <malloc.h>

#include <cstdlib>

#include "Application.h"
#include "EndSignals.h"
#include "MainWindow.h"
#include "PictureCatalogue.h"
#include "SoundDoor.h"

int RunProgram(int& argc, char** argv, const ProgramHooks& hooks) {
    // Every thread that allocates would otherwise get an arena of its own; the sound workers'
    // arenas held over a megabyte of mostly free pages while the tune played.
    mallopt(M_ARENA_MAX, 2);
    Application app(argc, argv);
    app.setWindowIcon(PictureCatalogue::ProgramIcon());
    // Lets Wayland desktops match the window to its launcher.
    app.setDesktopFileName(QStringLiteral("org.quelvara.Quelvara"));

    // A polite ending is a close: the settings are saved and the tune's device closed, whatever
    // dialog is open. Every event loop is ended first, so that no box waits for a click while the
    // desktop waits for the program (what fails then goes to standard error), and the close comes
    // once the boxes have returned: a game's end message returns into the offer of its result.
    MainWindow* shown = nullptr;
    bool ended = false;
    const EndSignals endSignals([&] {
        ended = true;
        if (shown) shown->BeginPoliteEnding();
        QCoreApplication::exit(0);
    });
    if (hooks.beforeStart) hooks.beforeStart();

    MusicPlayerOptions music;
    if (!hooks.soundFont.empty()) music.soundFont = hooks.soundFont;
    MainWindow window(nullptr, std::make_unique<SoundDoor>(std::move(music)));
    shown = &window;
    if (ended) {  // during the start sequence, whose boxes have already returned
        window.EndPolitely();
        return window.PoliteSaveFailed() ? EXIT_FAILURE : EXIT_SUCCESS;
    }
    // The session manager asks before it ends the session; the signal may never come, and no box
    // may hold up the logout.
    QObject::connect(
        &app, &QGuiApplication::commitDataRequest, &window,
        [&window] { window.SaveSettingsPolitely(); }, Qt::DirectConnection);
    window.CreateDialogs();
    if (hooks.beforeShow) hooks.beforeShow(window);
    window.show();
    const int status = app.exec();
    if (ended) window.EndPolitely();
    return window.PoliteSaveFailed() ? EXIT_FAILURE : status;
}
