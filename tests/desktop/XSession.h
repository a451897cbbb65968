// A private desktop for one test: an X server of its own on a display it finds free, with a
// window manager managing it, and the X tools that look at it and give it input. The test's
// own display, session and home are never touched: only its children see this one.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace desktop {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class XSession {
  public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    // Throws, naming what is missing or what failed, when the desktop cannot be had.
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // The environment of a child on this desktop: the test's own, with this display, a home
    // and a settings folder of its own, no session bus, no session manager, no sound device.
    std::vector<std::string> Environment() const;

    // Runs an X tool to its end and gives its output; throws if it fails or hangs.
    std::string Run(const std::vector<std::string>& argv) const;

    // The whole screen, as the X server holds it now.
    QImage Grab() const;
    // The frame the window manager put around a client window, its border included.
    QRect FrameOf(unsigned long window) const;

    // A real click, through the XTest extension; the pointer stays where it clicked.
    void Click(QPoint at) const;

    // Where a child's settings folder is ($XDG_CONFIG_HOME).
    QString ConfigHome() const { return dir_.filePath(QStringLiteral("config")); }

  private:
    void StartServer();
    void StartWindowManager();
    void End();
    std::string Log(const char* name) const;

    QTemporaryDir dir_;
    std::string display_;
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> windowManager_;
};

}  // namespace desktop
