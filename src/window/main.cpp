// Program start: the application, the main window with its first game, the dialogs.
#include "Application.h"
#include "BenchSwitch.h"
#include "Main.h"
#include "PictureCatalogue.h"

int main(int argc, char** argv) {
    Application app(argc, argv);
    app.setWindowIcon(PictureCatalogue::ProgramIcon());
    // Lets Wayland desktops match the window to its launcher.
    app.setDesktopFileName(QStringLiteral("org.quelvara.Quelvara"));

    TMainForm mainForm;
    mainForm.CreateDialogs();
    QuitAfterFirstFrameWhenBenchmarked(mainForm);
    mainForm.show();
    return app.exec();
}
