// Starts Xvfb and openbox for one test and ends them by their pids, never by name: other
// tests run their own beside it.
#include "XSession.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "PrivateDesktop.h"

namespace desktop {

namespace {

// Generous: a CI machine with two cores may be running other tests' games beside this one.
constexpr auto kServerStart = 20s;
constexpr auto kWindowManagerStart = 20s;
constexpr auto kToolRun = 20s;
constexpr auto kGrace = 3s;

long Field(const std::string& text, const char* name) {
    const QRegularExpression pattern(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name)));
    const auto match = pattern.match(QString::fromStdString(text));
    if (!match.hasMatch())
        throw std::runtime_error(std::string("xwininfo gave no \"") + name + "\": " + text);
    return match.captured(1).toLong();
}

}  // namespace

XSession::XSession() {
    RequireTools({{"Xvfb", "xvfb"},
                  {"openbox", "openbox"},
                  {"xdotool", "xdotool"},
                  {"import", "imagemagick"},
                  {"xwininfo", "x11-utils"},
                  {"xprop", "x11-utils"},
                  {"wmctrl", "wmctrl"}},
                 "desktop");
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    for (const char* sub : {"home", "config", "cache", "run"}) QDir(dir_.path()).mkdir(sub);
    chmod(QFile::encodeName(dir_.filePath("run")).constData(), 0700);
    try {
        StartServer();
        StartWindowManager();
    } catch (...) {
        End();
        throw;
    }
}

XSession::~XSession() {
    End();
}

void XSession::End() {
    if (windowManager_) windowManager_->Stop(kGrace);
    // Asked to end, the server removes its lock file and socket.
    if (server_) server_->Stop(kGrace);
}

void XSession::StartServer() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // The server picks a free display itself and writes its number once it takes connections.
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                 std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24",
                                 // Kept as it is when its last client leaves, as between
                                 // the window manager's start and a tool's look at it.
                                 "-nolisten", "tcp", "-noreset"},
        ChildLaunch()
            .In(Environment())
            .ErrorsTo(dir_.filePath("xvfb.log").toStdString())
            .Passing(fds[1]));
    close(fds[1]);
    const auto deadline = Clock::now() + kServerStart;
    std::string number;
    for (char c = 0; Clock::now() < deadline && c != '\n';) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        if (read(fds[0], &c, 1) != 1) break;
        if (c >= '0' && c <= '9') number += c;
    }
    close(fds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start: " + Log("xvfb.log"));
    display_ = ":" + number;
}

void XSession::StartWindowManager() {
    // A window the program does not place goes to the top left: a window manager that centred
    // new windows itself, as openbox does by default, would hide a program that does not.
    const QString config = dir_.filePath(QStringLiteral("openbox.xml"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                   "  <placement><policy>Smart</policy><center>no</center></placement>\n"
                   "</openbox_config>\n") < 0)
        throw std::runtime_error("cannot write the window manager's settings");
    file.close();
    windowManager_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"openbox", "--sm-disable", "--config-file", config.toStdString()},
        ChildLaunch().In(Environment()).ErrorsTo(dir_.filePath("openbox.log").toStdString()));
    // A window manager says it manages the screen by this property of the root window; windows
    // shown before that would get no frame.
    const auto deadline = Clock::now() + kWindowManagerStart;
    while (Clock::now() < deadline) {
        if (!windowManager_->Running())
            throw std::runtime_error("openbox ended at its start: " + Log("openbox.log"));
        if (Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
            std::string::npos)
            return;
        usleep(50000);
    }
    throw std::runtime_error("openbox did not take the screen: " + Log("openbox.log"));
}

std::string XSession::Log(const char* name) const {
    QFile file(dir_.filePath(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "(no log)";
}

std::vector<std::string> XSession::Environment() const {
    std::vector<std::string> env = EnvironmentOffEveryDesktop();
    const std::string dir = dir_.path().toStdString();
    if (!display_.empty()) env.push_back("DISPLAY=" + display_);
    env.push_back("HOME=" + dir + "/home");
    env.push_back("XDG_CONFIG_HOME=" + dir + "/config");
    env.push_back("XDG_CACHE_HOME=" + dir + "/cache");
    env.push_back("XDG_RUNTIME_DIR=" + dir + "/run");
    // A bus that is not there: none is looked for, and none is started for this display.
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + dir + "/run/no-bus");
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("SDL_AUDIODRIVER=dummy");
    return env;
}

std::string XSession::Run(const std::vector<std::string>& argv) const {
    ChildProcess tool(
        argv, ChildLaunch().In(Environment()).ErrorsTo(dir_.filePath("tools.log").toStdString()));
    const std::optional<std::string> out = tool.ReadAll(kToolRun);
    const std::optional<int> status = tool.Wait(kToolRun);
    std::string command;
    for (const std::string& a : argv) command += (command.empty() ? "" : " ") + a;
    if (!out || !status) throw std::runtime_error(command + " did not end");
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        throw std::runtime_error(command + " failed: " + Log("tools.log"));
    return *out;
}

QImage XSession::Grab() const {
    const std::string png = Run({"import", "-silent", "-window", "root", "png:-"});
    const QImage screen = QImage::fromData(QByteArray::fromStdString(png), "PNG");
    if (screen.isNull()) throw std::runtime_error("the screen grab is no picture");
    return screen.convertToFormat(QImage::Format_RGB32);
}

QRect XSession::FrameOf(unsigned long window) const {
    // Up from the client to the window whose parent is the root: the window manager's frame.
    for (int depth = 0; depth < 10; ++depth) {
        const std::string tree =
            Run({"xwininfo", "-int", "-children", "-id", std::to_string(window)});
        const long parent = Field(tree, "Parent window id");
        if (parent == Field(tree, "Root window id")) {
            const std::string stats = Run({"xwininfo", "-int", "-id", std::to_string(window)});
            // Relative to the root, the outer corner; the border goes round the size.
            const long border = Field(stats, "Border width");
            return QRect(int(Field(stats, "Relative upper-left X")),
                         int(Field(stats, "Relative upper-left Y")),
                         int(Field(stats, "Width") + 2 * border),
                         int(Field(stats, "Height") + 2 * border));
        }
        window = static_cast<unsigned long>(parent);
    }
    throw std::runtime_error("no frame found above the window");
}

void XSession::Click(QPoint at) const {
    Run({"xdotool", "mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y()), "click",
         "1"});
}

}  // namespace desktop
