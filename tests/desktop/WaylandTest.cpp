// The real game under a Wayland compositor of the test's own, with no X server anywhere: it
// comes up natively by itself, plays a pair by real clicks, answers a dialog, tells the
// compositor its name, and closes when the compositor closes it.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "HostLines.h"
#include "PictureCatalogue.h"
#include "WaylandSession.h"

namespace desktop {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const QString kTitle = QStringLiteral("Quelvara");
const QString kHelpTitle = QStringLiteral("Ajuda Rápida");
const QString kAppId = QStringLiteral("org.quelvara.Quelvara");

class Wayland : public testing::Test {
  protected:
    void SetUp() override {
        try {
            session_ = std::make_unique<WaylandSession>();
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
    }

    void StartGame(const char* mode) {
        // Qt's Wayland platform keeps its protocol objects, and a graphics library it unloads
        // keeps its buffers, to the end of the process: under LeakSanitizer the game's exit
        // would fail for them. The game's own objects are checked for leaks in the other tiers.
        std::vector<std::string> env = session_->Environment();
        for (std::string& variable : env)
            if (variable.rfind("ASAN_OPTIONS=", 0) == 0) variable += ":detect_leaks=0";
        game_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{QUELVARA_DESKTOP_HOST, mode}, ChildLaunch().In(env));
    }

    // The game's next line, which must start with `word`: the words after it.
    QStringList Expect(const char* word) { return ExpectLine(*game_, word); }

    // The window of that title once the compositor holds it.
    CompositorWindow WindowOf(const QString& title) const {
        const auto deadline = Clock::now() + kScreenShows;
        do {
            if (auto window = session_->Find(title)) return *window;
        } while (Clock::now() < deadline);
        throw std::runtime_error("the compositor holds no window \"" + title.toStdString() + "\"");
    }

    std::unique_ptr<WaylandSession> session_;
    std::unique_ptr<ChildProcess> game_;
};

QPoint PointOf(const QStringList& words, int from) {
    return QPoint(words[from].toInt(), words[from + 1].toInt());
}

// Which of `names` the screen shows in the cell whose middle is at `middle`.
std::string PictureAt(const QImage& screen, QPoint middle, const QStringList& names) {
    const QPoint corner = middle - QPoint(24, 24);
    for (const QString& name : names) {
        const QImage picture = PictureCatalogue::Lookup(name);
        bool shows = !picture.isNull();
        for (int y = 0; shows && y < picture.height(); ++y) {
            for (int x = 0; shows && x < picture.width(); ++x)
                shows = (screen.pixel(corner + QPoint(x, y)) & 0xFFFFFF) ==
                        (picture.pixel(x, y) & 0xFFFFFF);
        }
        if (shows) return name.toStdString();
    }
    return "?";
}

// The window and its dialog tell the compositor their name and the game's app id (by which the
// desktop finds the launcher's icon: a Wayland window carries none of its own), come up native,
// fixed in size (so the compositor floats them rather than tiling them) and, the compositor
// placing every window itself, the dialog in the middle of the screen; the board turns a card
// by a click, a pair leaves it at the right click, "OK" answers the quick help, which refuses
// the compositor's close as it refuses a window manager's; the compositor's close ends the game
// as its own command does.
TEST_F(Wayland, TheGameComesUpNativelyPlaysAPairAnswersADialogAndCloses) {
    StartGame("wayland");
    const QStringList size = Expect("window");
    const CompositorWindow main = WindowOf(kTitle);
    EXPECT_EQ(main.appId, kAppId);
    EXPECT_EQ(main.shell, QStringLiteral("xdg_shell")) << "not a native Wayland window";
    EXPECT_TRUE(main.floating) << "tiled, as a window of no fixed size would be";
    EXPECT_EQ(main.content.size(), QSize(size[0].toInt(), size[1].toInt()));
    const QPoint origin = main.content.topLeft();

    const QStringList pair = Expect("pair");
    const QPoint cells[] = {origin + PointOf(pair, 0), origin + PointOf(pair, 2)};
    const QString picture = pair[4], back = pair[5];
    const QStringList names{picture, QStringLiteral("EMPTY"), back};
    const auto shown = [&] {
        const QImage screen = session_->Grab();
        return PictureAt(screen, cells[0], names) + " " + PictureAt(screen, cells[1], names);
    };
    const std::string before = (back + ' ' + back).toStdString();
    ASSERT_EQ(Watch(shown, before), before) << "the board as dealt";
    session_->Click(cells[0]);
    const std::string first = (picture + ' ' + back).toStdString();
    EXPECT_EQ(Watch(shown, first), first) << "the first card";
    session_->Click(cells[1]);
    const std::string both = (picture + ' ' + picture).toStdString();
    EXPECT_EQ(Watch(shown, both), both) << "the second card";
    session_->Click(cells[0], "button3");
    EXPECT_EQ(Watch(shown, "EMPTY EMPTY"), "EMPTY EMPTY") << "the pair found";
    const QPoint menu = origin + PointOf(Expect("menu"), 0);
    EXPECT_EQ(Expect("found")[0].toStdString(), "1");

    session_->Click(menu);
    session_->Click(origin + PointOf(Expect("item"), 0));
    const QStringList help = Expect("help");
    const CompositorWindow dialog = WindowOf(kHelpTitle);
    EXPECT_EQ(dialog.appId, kAppId);
    EXPECT_EQ(dialog.shell, QStringLiteral("xdg_shell"));
    EXPECT_TRUE(dialog.floating);
    EXPECT_EQ(dialog.content.size(), QSize(help[0].toInt(), help[1].toInt()));
    const QPoint middle = dialog.content.center() -
                          QRect(0, 0, WaylandSession::kWidth, WaylandSession::kHeight).center();
    EXPECT_TRUE(std::abs(middle.x()) <= 2 && std::abs(middle.y()) <= 2)
        << "the dialog is " << middle.x() << ", " << middle.y() << " off the middle of the screen";
    session_->Command({"[title=\"" + kHelpTitle.toStdString() + "\"]", "kill"});
    EXPECT_EQ(Expect("help-close-asked")[0].toStdString(), "1") << "closed by the compositor";
    session_->Click(dialog.content.topLeft() + PointOf(help, 2));
    Expect("help-closed");

    session_->Command({"[app_id=\"" + kAppId.toStdString() + "\"]", "kill"});
    const std::optional<int> status = game_->Wait(kHostSays);
    ASSERT_TRUE(status) << "the game did not end at the compositor's close";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_TRUE(QFile::exists(session_->ConfigHome() + QStringLiteral("/quelvara/Quelvara.ini")))
        << "the close sequence wrote no settings";
}

}  // namespace
}  // namespace desktop
