// Whatever stops the start from reading its settings or opening the tune, the real game shows
// the box, waits for the player to answer it (no crash behind it, no clock counting behind it),
// then plays with the defaults and closes with status 0.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "AnotherAccount.h"
#include "ChildProcess.h"

namespace {

struct StartFailure {
    const char* name;
    // Breaks the folder that will hold the settings; gets the folder's parent, which is
    // $XDG_CONFIG_HOME unless `environment` says otherwise.
    std::function<void(const QString& base)> breakIt = nullptr;
    // Boxes that must come up, in order, each given by a part of its text.
    std::vector<const char*> boxes;
    bool asAnotherUser = false;  // the folder's permissions must apply: not as root
    bool noHome = false;         // neither HOME nor XDG_CONFIG_HOME set
    bool noSoundDevice = false;
    // What must hold of the folder once the game has closed.
    std::function<void(const QString& base)> afterClose = nullptr;
};

QString LongPath(const QString& base) {
    QString path = base;
    while (path.size() <= 4200) path += QLatin1Char('/') + QString(200, QLatin1Char('d'));
    return path;
}

void PrintTo(const StartFailure& c, std::ostream* out) {
    *out << c.name;
}

class StartFailures : public testing::TestWithParam<StartFailure> {};

TEST_P(StartFailures, LeaveAPlayableGameThatClosesCleanly) {
    const StartFailure& c = GetParam();
    const bool root = IsRoot();
    if (c.noHome && !root) GTEST_SKIP() << "needs an account without a real home";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ::chmod(dir.path().toLocal8Bit().constData(), 0755);  // for the other account
    QString base = dir.path();
    if (c.breakIt) c.breakIt(base);

    QByteArray config = base.toLocal8Bit();
    if (QString::fromLatin1(c.name) == QLatin1String("PathLongerThanPathMax"))
        config = LongPath(base).toLocal8Bit();
    if (c.noHome) {
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", config);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", c.noSoundDevice ? "no-such-driver" : "dummy");
    if (c.noSoundDevice) {  // nor a sound server, nor a sound card
        qputenv("PULSE_SERVER", "unix:/nonexistent/pulse");
        qputenv("ALSA_CONFIG_PATH", "/nonexistent/alsa.conf");
    }

    const std::optional<Account> user =
        (c.asAnotherUser || c.noHome) && root ? std::optional<Account>(Nobody()) : std::nullopt;
    ChildProcess game({QUELVARA_START_HOST}, ChildLaunch().As(user));
    const QString out = QString::fromStdString(game.ReadAll());
    const int status = game.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n"
                                   << out.toStdString();
    EXPECT_EQ(WEXITSTATUS(status), 0) << out.toStdString();

    qsizetype from = 0;
    for (const char* box : c.boxes) {
        const qsizetype at = out.indexOf(QStringLiteral("box: "), from);
        ASSERT_GE(at, 0) << "missing box \"" << box << "\"\n" << out.toStdString();
        const qsizetype lineEnd = out.indexOf(u'\n', at);
        EXPECT_TRUE(out.mid(at, lineEnd - at).contains(QString::fromUtf8(box)))
            << "expected \"" << box << "\"\n"
            << out.toStdString();
        from = lineEnd;
    }
    // Time spent reading a box is no time played; the clock goes once the boxes are answered.
    EXPECT_TRUE(out.contains(QStringLiteral("clock-after-start: 0\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("played\n"))) << out.toStdString();
    const auto later = QRegularExpression(QStringLiteral("clock-later: (\\d+)")).match(out);
    ASSERT_TRUE(later.hasMatch()) << out.toStdString();
    EXPECT_GE(later.captured(1).toInt(), 1) << out.toStdString();
    if (c.afterClose) c.afterClose(base);
}

const char* kUnwritable = "Unable to write to Quelvara.ini";

// A settings file of the player's own that its mode shuts to them: read by no one, so written by
// no one either.
constexpr char kShutText[] = "[Som]\r\nActivo=0\r\n";
QString ShutFile(const QString& base) {
    return base + "/quelvara/Quelvara.ini";
}
void ShutTheFile(const QString& base) {
    QDir().mkpath(base + "/quelvara");
    QFile file(ShutFile(base));
    file.open(QIODevice::WriteOnly);
    file.write(kShutText);
    file.close();
    ::chmod(QFile::encodeName(ShutFile(base)).constData(), 0);
    ASSERT_TRUE(GiveToUnprivileged(QFile::encodeName(base + "/quelvara").toStdString()) &&
                GiveToUnprivileged(QFile::encodeName(ShutFile(base)).toStdString()));
}
void ExpectTheShutFileUntouched(const QString& base) {
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(ShutFile(base)).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0u);
    EXPECT_EQ(info.st_size, off_t(sizeof kShutText - 1));
    EXPECT_EQ(QDir(base + "/quelvara").entryList(QDir::Files | QDir::Hidden).filter("Quelvara"),
              QStringList{"Quelvara.ini"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartFailures,
    testing::Values(
        StartFailure{.name = "FolderIsAFile",
                     .breakIt =
                         [](const QString& base) {
                             QFile file(base + "/quelvara");
                             file.open(QIODevice::WriteOnly);
                         },
                     .boxes = {"Unable to create the folder", "Cannot create file", kUnwritable}},
        StartFailure{.name = "ReadOnlyFolderWithoutTheFile",
                     .breakIt =
                         [](const QString& base) {
                             QDir().mkpath(base + "/quelvara");
                             ::chmod((base + "/quelvara").toLocal8Bit().constData(), 0555);
                         },
                     .boxes = {"Unable to create", "Cannot create file", kUnwritable},
                     .asAnotherUser = true},
        StartFailure{.name = "LinkToNothing",
                     .breakIt =
                         [](const QString& base) {
                             QDir().mkpath(base + "/quelvara");
                             QFile::link(base + "/nowhere", base + "/quelvara/Quelvara.ini");
                         },
                     .boxes = {"a link to nothing", kUnwritable}},
        StartFailure{.name = "LoopOfLinks",
                     .breakIt =
                         [](const QString& base) {
                             QDir().mkpath(base + "/quelvara");
                             QFile::link(base + "/quelvara/b", base + "/quelvara/Quelvara.ini");
                             QFile::link(base + "/quelvara/Quelvara.ini", base + "/quelvara/b");
                         },
                     .boxes = {"a loop of links", kUnwritable}},
        StartFailure{.name = "NoHomeAndNoConfigHome",
                     .boxes = {"Unable to create the folder", "Cannot create file", kUnwritable},
                     .noHome = true},
        StartFailure{.name = "PathLongerThanPathMax",
                     .boxes = {"Unable to create", "Cannot create file", kUnwritable}},
        StartFailure{.name = "FileShutToThePlayer",
                     .breakIt = ShutTheFile,
                     .boxes = {"Permission denied", kUnwritable},
                     .asAnotherUser = true,
                     .afterClose = ExpectTheShutFileUntouched},
        // The settings are fine; the sound device is not there.
        StartFailure{.name = "NoSoundDevice", .boxes = {""}, .noSoundDevice = true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
