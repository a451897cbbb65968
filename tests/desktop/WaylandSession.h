// A private Wayland desktop for one test: a headless compositor of its own (sway), a pointer
// for its seat, and the tools that look at it and give it input. When the tests run as root the
// compositor runs as an account with no rights, as no compositor runs as root. The test's own
// display, session and home are never touched: only its children see this one.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace desktop {

// A window as the compositor holds it.
struct CompositorWindow {
    QString title;
    QString appId;
    // "xdg_shell" for a native Wayland window, "xwayland" for one through X.
    QString shell;
    bool floating = false;
    // Where the window's own content lies on the screen, without the compositor's frame.
    QRect content;
};

class WaylandSession {
  public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    // Throws, naming what is missing or what failed, when the desktop cannot be had.
    WaylandSession();
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    // The environment of a child on this desktop, as a Wayland session gives it: its display,
    // a home and a settings folder of its own, no X display, no toolkit platform chosen for it,
    // no session bus, no sound device.
    std::vector<std::string> Environment() const;
    QString ConfigHome() const { return dir_.filePath(QStringLiteral("config")); }

    // Runs a tool to its end on this desktop and gives its output; throws if it fails or hangs.
    std::string Run(const std::vector<std::string>& argv) const;
    // A command to the compositor (swaymsg): what it answered.
    std::string Command(const std::vector<std::string>& words) const;

    // The whole screen, as the compositor shows it now.
    QImage Grab() const;
    // The window of that title as the compositor holds it, or nothing while it holds none.
    std::optional<CompositorWindow> Find(const QString& title) const;

    // A real click of a mouse button ("button1" left, "button3" right) through the seat, the
    // pointer then moved off to the screen's corner so that no picture is under it.
    void Click(QPoint at, const char* button = "button1") const;

  private:
    void StartCompositor();
    void StartPointer();
    void End();
    std::string Log(const char* name) const;

    QTemporaryDir dir_;
    std::string display_;
    std::string ipc_;
    std::unique_ptr<ChildProcess> compositor_;
    std::unique_ptr<ChildProcess> pointer_;
};

}  // namespace desktop
