// Catches what event handlers throw and shows it, so the game goes on.
#include "Application.h"

#include <exception>
#include <stdexcept>

#include "ErrorBox.h"
#include "ToolkitTranslations.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // Only the name is set: applicationDisplayName() falls back to it, and an explicit
    // display name would make X11 append " — Quelvara" to every dialog's caption.
    setApplicationName(QStringLiteral("Quelvara"));
    // The game speaks European Portuguese; so should the message boxes' buttons and the
    // name boxes' menu.
    InstallToolkitTranslations(*this, ToolkitTranslationsDirectory());
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowErrorBox(error, activeWindow());
    } catch (...) {
        ShowErrorBox(std::runtime_error("Unknown error"), activeWindow());
    }
    return false;
}
