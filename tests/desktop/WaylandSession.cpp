// Starts sway on its headless output and the seat's pointer for one test, and ends them by their
// pids, never by name: other tests run their own beside it.
#include "WaylandSession.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <stdexcept>
#include <thread>

#include "AnotherAccount.h"
#include "PrivateDesktop.h"

namespace desktop {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Generous: a CI machine with two cores may be running other tests' games beside this one.
constexpr auto kCompositorStart = 20s;
// Bounds each wait by itself: Run waits this long for the output and again for the end, so one
// tool can take up to 40 s before it is given up.
constexpr auto kToolRun = 20s;
// How long each child has to end by itself when the session closes.
constexpr auto kGrace = 3s;

// No compositor runs as root; under root's tests it runs as the account with no rights.
std::optional<Account> CompositorAccount() {
    // Nothing means that the compositor keeps the test's own account and its folder needs no new
    // owner.
    return IsRoot() ? std::optional<Account>(Nobody()) : std::nullopt;
}

QString Entry(const QDir& dir, const QString& pattern, const QString& unlike = QString()) {
    // Sockets are not regular files: without QDir::System they would not be listed, and the
    // compositor would never seem to be up.
    for (const QString& name : dir.entryList({pattern}, QDir::System | QDir::Files)) {
        if (unlike.isEmpty() || !name.endsWith(unlike)) return dir.filePath(name);
    }
    return QString();
}

// Searches the compositor's tree depth first and gives the first match. The title alone is not
// enough: the node must also have a "shell", which sway gives to windows and not to the outputs,
// workspaces and containers around them.
std::optional<CompositorWindow> FindIn(const QJsonObject& node, const QString& title) {
    if (node.value(QStringLiteral("name")).toString() == title &&
        node.contains(QStringLiteral("shell"))) {
        const QJsonObject rect = node.value(QStringLiteral("rect")).toObject();
        const QJsonObject inner = node.value(QStringLiteral("window_rect")).toObject();
        const auto at = [](const QJsonObject& r, const char* key) {
            return r.value(QLatin1String(key)).toInt();
        };
        // window_rect is relative to rect, so the two corners are added: a rect at x 300 with an
        // inner x of 2 puts the content at 302. The size is the inner one, without the frame.
        return CompositorWindow{
            title, node.value(QStringLiteral("app_id")).toString(),
            node.value(QStringLiteral("shell")).toString(),
            node.value(QStringLiteral("type")).toString() == QLatin1String("floating_con"),
            QRect(at(rect, "x") + at(inner, "x"), at(rect, "y") + at(inner, "y"),
                  at(inner, "width"), at(inner, "height"))};
    }
    // sway lists floating windows apart from tiled ones; with "nodes" alone a floating dialog
    // would never be found.
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray()) {
            if (auto found = FindIn(child.toObject(), title)) return found;
        }
    }
    return std::nullopt;
}

}  // namespace

WaylandSession::WaylandSession() {
    RequireTools({{"sway", "sway"}, {"swaymsg", "sway"}, {"grim", "grim"}}, "Wayland");
    // The folder is that of the Qt this test runs with, so a plugin installed for another Qt does
    // not count.
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                           QStringLiteral("/platforms/libqwayland-generic.so");
    if (!QFileInfo::exists(plugin))
        throw std::runtime_error(
            "Qt's Wayland platform is not installed: the Wayland tests need the Debian package "
            "qt6-wayland (scripts/install-deps.sh installs it)");
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    for (const char* sub : {"home", "config", "cache", "run", "compositor"})
        QDir(dir_.path()).mkdir(QLatin1String(sub));
    // The compositor's account goes through the test's folder to its own, and no further.
    chmod(QFile::encodeName(dir_.path()).constData(), 0711);
    // XDG_RUNTIME_DIR for the children on this desktop, which must be open to its owner alone.
    chmod(QFile::encodeName(dir_.filePath("run")).constData(), 0700);
    // The pointer is a client of the compositor, so it starts second. A constructor that throws
    // gets no destructor call, so whatever has started by then is ended here.
    try {
        StartCompositor();
        StartPointer();
    } catch (...) {
        End();
        throw;
    }
}

WaylandSession::~WaylandSession() {
    End();
}

void WaylandSession::End() {
    // The client goes before its compositor. Either pointer may still be null when the start
    // failed early.
    if (pointer_) pointer_->Stop(kGrace);
    // Asked to end, the compositor removes its sockets.
    if (compositor_) compositor_->Stop(kGrace);
}

void WaylandSession::StartCompositor() {
    // One folder serves as the compositor's home, its runtime folder and the place of its
    // settings, so its sockets appear here and nowhere in the folders its clients use.
    const QString own = dir_.filePath(QStringLiteral("compositor"));
    QFile config(own + QStringLiteral("/sway.conf"));
    if (!config.open(QIODevice::WriteOnly) ||
        config.write("output HEADLESS-1 resolution 1024x768 position 0 0\n"
                     "xwayland disable\n") < 0)
        throw std::runtime_error("cannot write the compositor's settings");
    // Flushes the settings to disk; sway could otherwise read an empty file.
    config.close();
    const std::optional<Account> account = CompositorAccount();
    if (account) {
        // Reached only as root, who may give files away. The folder must change hands too, since
        // the compositor creates its sockets in it.
        for (const QString& path : {own, config.fileName()}) {
            if (chown(QFile::encodeName(path).constData(), account->uid, account->gid) != 0)
                throw std::runtime_error("cannot give the compositor its folder");
        }
    }
    chmod(QFile::encodeName(own).constData(), 0700);

    std::vector<std::string> env = EnvironmentOffEveryDesktop();
    for (const char* name : {"HOME=", "XDG_RUNTIME_DIR="}) env.push_back(name + own.toStdString());
    env.push_back("WLR_BACKENDS=headless");
    env.push_back("WLR_LIBINPUT_NO_DEVICES=1");
    // No GPU is looked for: the screen is drawn in memory.
    env.push_back("WLR_RENDERER=pixman");
    compositor_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"sway", "--config", config.fileName().toStdString()},
        ChildLaunch().In(env).As(account).ErrorsTo(
            dir_.filePath(QStringLiteral("sway.log")).toStdString()));

    // Up once it takes clients on its display and commands on its own socket.
    const auto deadline = Clock::now() + kCompositorStart;
    // A compositor that has died is reported at once with its log, without waiting out the
    // deadline. The deadline is looked at only between tries, so a slow swaymsg can carry the
    // start past it.
    while (Clock::now() < deadline) {
        if (!compositor_->Running())
            throw std::runtime_error("sway ended at its start: " + Log("sway.log"));
        const QString display =
            Entry(QDir(own), QStringLiteral("wayland-*"), QStringLiteral(".lock"));
        const QString ipc = Entry(QDir(own), QStringLiteral("sway-ipc.*.sock"));
        if (!display.isEmpty() && !ipc.isEmpty()) {
            // Both are full paths. libwayland takes an absolute WAYLAND_DISPLAY as it stands,
            // which lets clients connect although their XDG_RUNTIME_DIR is another folder. They
            // are set before the command because Environment() hands them to swaymsg.
            display_ = display.toStdString();
            ipc_ = ipc.toStdString();
            try {
                // The sockets can exist before sway answers on them. Run throws when swaymsg
                // fails, and the loop then tries again.
                Command({"-t", "get_outputs"});
                return;
            } catch (const std::exception&) {
                // Not answering yet.
            }
        }
        std::this_thread::sleep_for(50ms);
    }
    throw std::runtime_error("sway did not take its display: " + Log("sway.log"));
}

// Needs display_ already set, as the helper connects through Environment(). The helper stays
// running, for the pointer lasts only as long as its connection.
void WaylandSession::StartPointer() {
    pointer_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{QUELVARA_VIRTUAL_POINTER},
        ChildLaunch().In(Environment()).ErrorsTo(dir_.filePath("pointer.log").toStdString()));
    // The helper's first line is either "ready" or its reason for giving up, which goes into the
    // error.
    const std::optional<std::string> said = pointer_->ReadLine(kToolRun);
    if (!said || *said != "ready")
        throw std::runtime_error("the seat got no pointer: " + said.value_or("nothing said") + " " +
                                 Log("pointer.log"));
}

std::string WaylandSession::Log(const char* name) const {
    QFile file(dir_.filePath(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "(no log)";
}

// The names appended here that could come from the test's desktop were filtered out first, so no
// child sees two values for them. While the compositor is starting, the two socket variables are
// left out.
std::vector<std::string> WaylandSession::Environment() const {
    std::vector<std::string> env = EnvironmentOffEveryDesktop();
    const std::string dir = dir_.path().toStdString();
    if (!display_.empty()) env.push_back("WAYLAND_DISPLAY=" + display_);
    if (!ipc_.empty()) env.push_back("SWAYSOCK=" + ipc_);
    env.push_back("XDG_SESSION_TYPE=wayland");
    env.push_back("HOME=" + dir + "/home");
    env.push_back("XDG_CONFIG_HOME=" + dir + "/config");
    env.push_back("XDG_CACHE_HOME=" + dir + "/cache");
    env.push_back("XDG_RUNTIME_DIR=" + dir + "/run");
    // A bus that is not there: none is looked for, and none is started for this desktop.
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + dir + "/run/no-bus");
    env.push_back("SDL_AUDIODRIVER=dummy");
    return env;
}

std::string WaylandSession::Run(const std::vector<std::string>& argv) const {
    ChildProcess tool(argv,
                      ChildLaunch()
                          .In(Environment())
                          .ErrorsTo(dir_.filePath(QStringLiteral("tools.log")).toStdString()));
    // The output is drained before the end is awaited: a tool that writes more than a pipe holds,
    // as grim does with a large picture, would otherwise block on its write and never end.
    const std::optional<std::string> out = tool.ReadAll(kToolRun);
    const std::optional<int> status = tool.Wait(kToolRun);
    std::string command;
    for (const std::string& a : argv) command += (command.empty() ? "" : " ") + a;
    if (!out || !status) throw std::runtime_error(command + " did not end");
    // Death by a signal counts as failure too, not just a status other than 0.
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        throw std::runtime_error(command + " failed: " + *out + Log("tools.log"));
    return *out;
}

std::string WaylandSession::Command(const std::vector<std::string>& words) const {
    // swaymsg finds this compositor, and no other, by the SWAYSOCK that Run's environment carries.
    std::vector<std::string> argv{"swaymsg"};
    argv.insert(argv.end(), words.begin(), words.end());
    return Run(argv);
}

QImage WaylandSession::Grab() const {
    // "-" makes grim write the PNG to its standard output. The string holds binary data, zero
    // bytes included, and is converted by its length.
    const std::string png = Run({"grim", "-"});
    const QImage screen = QImage::fromData(QByteArray::fromStdString(png), "PNG");
    if (screen.isNull()) throw std::runtime_error("the screen grab is no picture");
    return screen.convertToFormat(QImage::Format_RGB32);
}

std::optional<CompositorWindow> WaylandSession::Find(const QString& title) const {
    // An answer that is not JSON gives an empty object, in which nothing is found.
    const QJsonDocument tree =
        QJsonDocument::fromJson(QByteArray::fromStdString(Command({"-t", "get_tree"})));
    return FindIn(tree.object(), title);
}

// Positions are the screen's own pixels, since the only output configured lies at 0,0. Each step
// is a swaymsg run to its end, so the press comes after the move and the release after the press.
void WaylandSession::Click(QPoint at, const char* button) const {
    Command({"seat", "-", "cursor", "set", std::to_string(at.x()), std::to_string(at.y())});
    Command({"seat", "-", "cursor", "press", button});
    Command({"seat", "-", "cursor", "release", button});
    // The last pixel of the screen, 1023, 767.
    Command(
        {"seat", "-", "cursor", "set", std::to_string(kWidth - 1), std::to_string(kHeight - 1)});
}

}  // namespace desktop
