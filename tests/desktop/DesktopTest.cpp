// The real game on a real X server with a window manager, looked at on the screen itself: what a
// modal box's own event loop paints, where the window manager's frame ends up, and how a
// button looks when its window comes up under a pointer that has not moved.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "HostLines.h"
#include "PictureCatalogue.h"
#include "XSession.h"

namespace desktop {
namespace {

const QColor kLitFace(216, 190, 10);

class Desktop : public testing::Test {
  protected:
    void SetUp() override {
        try {
            x_ = std::make_unique<XSession>();
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
    }

    void StartGame(const char* mode) {
        game_ =
            std::make_unique<ChildProcess>(std::vector<std::string>{QUELVARA_DESKTOP_HOST, mode},
                                           ChildLaunch().In(x_->Environment()));
    }

    // The game's next line, which must start with `word`: the words after it.
    QStringList Expect(const char* word) { return ExpectLine(*game_, word); }

    std::unique_ptr<XSession> x_;
    std::unique_ptr<ChildProcess> game_;
};

QRect RectOf(const QStringList& words, int from = 0) {
    return QRect(words[from].toInt(), words[from + 1].toInt(), words[from + 2].toInt(),
                 words[from + 3].toInt());
}

// Whether the screen shows the picture, pixel for pixel, with its top-left corner at `corner`.
bool Shows(const QImage& screen, QPoint corner, const QImage& picture) {
    if (picture.isNull()) return false;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb seen = screen.pixel(corner + QPoint(x, y)), drawn = picture.pixel(x, y);
            if (qRed(seen) != qRed(drawn) || qGreen(seen) != qGreen(drawn) ||
                qBlue(seen) != qBlue(drawn))
                return false;
        }
    }
    return true;
}

// Which of `names` the picture at `corner` of the screen is.
std::string PictureAt(const QImage& screen, QPoint corner, const QStringList& names) {
    for (const QString& name : names) {
        if (Shows(screen, corner, PictureCatalogue::Lookup(name))) return name.toStdString();
    }
    return "?";
}

TEST_F(Desktop, TheLastPairShowsUnderTheEndMessageAndIsGoneAfterIt) {
    StartGame("end");
    const QStringList last = Expect("last");
    const QPoint cells[] = {{last[0].toInt(), last[1].toInt()}, {last[2].toInt(), last[3].toInt()}};
    const QString picture = last[4];
    const QStringList names{picture, QStringLiteral("EMPTY"), last[5]};
    const auto pair = [&] {
        const QImage screen = x_->Grab();
        return PictureAt(screen, cells[0], names) + " " + PictureAt(screen, cells[1], names);
    };
    const auto uncovered = [&](const QRect& window) {
        for (QPoint cell : cells) {
            if (window.intersects(QRect(cell, QSize(49, 49)))) return false;
        }
        return true;
    };

    // Turned by a real click once the first card is on screen, so no paint of the first turn
    // is still pending when the last card opens the box.
    const std::string firstUp = (picture + ' ' + last[5]).toStdString();
    ASSERT_EQ(Watch(pair, firstUp), firstUp);
    x_->Click(cells[1] + QPoint(24, 24));

    const QStringList box = Expect("box");
    ASSERT_TRUE(uncovered(RectOf(box))) << "the box lies over the last pair";
    const std::string shown = (picture + ' ' + picture).toStdString();
    EXPECT_EQ(Watch(pair, shown), shown) << "under the end message";

    x_->Click({box[4].toInt(), box[5].toInt()});
    const QStringList entry = Expect("entry");
    ASSERT_TRUE(uncovered(RectOf(entry))) << "the name entry lies over the last pair";
    EXPECT_EQ(Watch(pair, "EMPTY EMPTY"), "EMPTY EMPTY") << "under the name entry";
}

TEST_F(Desktop, AButtonShownUnderTheRestingPointerIsLit) {
    StartGame("hover");
    const QRect before = RectOf(Expect("button"));
    // Closed by a click that leaves the pointer on the button, away from the part of its face
    // that is looked at, so the pointer's own picture is not.
    x_->Click({before.right() - 6, before.center().y()});
    const QRect button = RectOf(Expect("shown"));
    ASSERT_EQ(button, before) << "the help came back elsewhere";

    const QRect face(button.x() + 3, button.y() + 3, 12, button.height() - 6);
    const auto look = [&] {
        const QImage screen = x_->Grab();
        for (int x = face.left(); x <= face.right(); ++x) {
            for (int y = face.top(); y <= face.bottom(); ++y) {
                const QColor c = screen.pixelColor(x, y);
                if (c != kLitFace) return "plain, " + c.name().toStdString();
            }
        }
        return std::string("lit");
    };
    EXPECT_EQ(Watch(look, "lit"), "lit");
}

TEST_F(Desktop, TheMainWindowsFrameIsCentredOnTheScreen) {
    StartGame("frame");
    const QStringList client = Expect("window");
    const unsigned long window = client[0].toULong();
    ASSERT_GT(x_->FrameOf(window).height(), client[2].toInt()) << "no title bar";
    const auto look = [&] {
        const QRect f = x_->FrameOf(window);
        const int left = f.x(), right = XSession::kWidth - f.x() - f.width();
        const int top = f.y(), bottom = XSession::kHeight - f.y() - f.height();
        if (std::abs(left - right) <= 2 && std::abs(top - bottom) <= 2)
            return std::string("centred");
        return "left " + std::to_string(left) + ", right " + std::to_string(right) + ", top " +
               std::to_string(top) + ", bottom " + std::to_string(bottom);
    };
    EXPECT_EQ(Watch(look, "centred"), "centred");
}

// A dialog's first showing puts it where it stays: it does not jump once the window manager
// has framed it.
TEST_F(Desktop, ADialogsFirstPlacementIsItsLast) {
    StartGame("first-help");
    const QStringList placed = Expect("placed");
    ASSERT_EQ(placed.size(), 8);
    EXPECT_EQ(placed.mid(0, 4).join(' ').toStdString(), placed.mid(4, 4).join(' ').toStdString())
        << "first put at the first rectangle, settled at the second";
}

// What a window asks of the window manager for its title bar (the Motif hints), in words: which
// of its functions it allows and which buttons it asks for; "the window manager's" when it
// leaves the buttons to the window manager.
std::string TitleBarAsked(const XSession& x, const std::string& window) {
    const std::string text = x.Run({"xprop", "-id", window, "_MOTIF_WM_HINTS"});
    const auto equals = text.find('=');
    if (equals == std::string::npos) return "no hints: " + text;
    const QStringList fields =
        QString::fromStdString(text.substr(equals + 1)).split(QLatin1Char(','));
    if (fields.size() < 3) return "hints cut short: " + text;
    unsigned long value[3];
    for (int i = 0; i < 3; ++i) value[i] = fields[i].trimmed().toULong(nullptr, 16);
    const auto names = [](unsigned long bits,
                          std::initializer_list<std::pair<int, const char*>> of) {
        std::string out;
        for (const auto& [bit, name] : of)
            if (bits & (1ul << bit)) out += std::string(out.empty() ? "" : " ") + name;
        return out.empty() ? std::string("none") : out;
    };
    // Resizing, moving, a border and a title are every titled window's; the rest tell them apart.
    const std::string functions =
        value[0] & 1 ? names(value[1], {{0, "all"}, {3, "minimise"}, {4, "maximise"}, {5, "close"}})
                     : "all";
    const std::string buttons =
        value[0] & 2 ? names(value[2], {{0, "all"}, {4, "menu"}, {5, "minimise"}, {6, "maximise"}})
                     : "the window manager's";
    return "functions: " + functions + "; buttons: " + buttons;
}

// What the window manager allows on the window (_NET_WM_ALLOWED_ACTIONS), of the actions that a
// title bar's buttons and edges give.
std::string ActionsAllowed(const XSession& x, const std::string& window) {
    const std::string text = x.Run({"xprop", "-id", window, "_NET_WM_ALLOWED_ACTIONS"});
    const auto equals = text.find('=');
    QStringList allowed;
    if (equals != std::string::npos) {
        for (const QString& atom :
             QString::fromStdString(text.substr(equals + 1)).split(QLatin1Char(',')))
            allowed.append(atom.trimmed().remove(QStringLiteral("_NET_WM_ACTION_")));
    }
    std::string out;
    for (const char* action : {"MINIMIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE", "CLOSE"}) {
        if (allowed.contains(QLatin1String(action)))
            out += std::string(out.empty() ? "" : " ") + action;
    }
    return out;
}

// The title bars the game's windows ask for: the main window's close and minimise, no
// maximise; the About box's close alone; no button at all on the quick help, which only its
// "OK" closes, whatever the window manager does. Openbox shows a close and a minimise button on
// every titled window whatever it is asked (and its maximise button, doing nothing, next to a
// minimise), so the buttons are read from what the game asks; what openbox then allows shows
// that it read the fixed sizes and the missing maximise.
TEST_F(Desktop, EachWindowAsksForTheTitleBarButtonsOfItsDesign) {
    StartGame("titles");
    const std::string main = Expect("main")[0].toStdString();
    EXPECT_EQ(TitleBarAsked(*x_, main), "functions: minimise close; buttons: menu minimise");
    EXPECT_EQ(ActionsAllowed(*x_, main), "MINIMIZE CLOSE");

    const QStringList help = Expect("help");
    EXPECT_EQ(TitleBarAsked(*x_, help[0].toStdString()), "functions: none; buttons: none");
    EXPECT_EQ(ActionsAllowed(*x_, help[0].toStdString()), "MINIMIZE CLOSE");
    // The window manager's own close, as its close button or a key would ask for it.
    x_->Run({"wmctrl", "-i", "-c", help[0].toStdString()});
    EXPECT_EQ(Expect("help-close-asked")[0].toStdString(), "1") << "closed by the window manager";
    x_->Click({help[1].toInt(), help[2].toInt()});

    const std::string about = Expect("about")[0].toStdString();
    EXPECT_EQ(TitleBarAsked(*x_, about), "functions: close; buttons: none");
    EXPECT_EQ(ActionsAllowed(*x_, about), "MINIMIZE CLOSE");
    x_->Run({"wmctrl", "-i", "-c", about});
    Expect("about-closed");

    // The main window closes by the window manager's close as by its own command.
    x_->Run({"wmctrl", "-i", "-c", main});
    const std::optional<int> status = game_->Wait(kHostSays);
    ASSERT_TRUE(status) << "the game did not end at the window manager's close";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_TRUE(QFile::exists(x_->ConfigHome() + QStringLiteral("/quelvara/Quelvara.ini")))
        << "the close sequence wrote no settings";
}

// A window the player moved stays where they put it across a minimise and a restore.
TEST_F(Desktop, AMovedWindowKeepsItsPlaceThroughMinimiseAndRestore) {
    StartGame("frame");
    const std::string window = Expect("window")[0].toStdString();
    const unsigned long id = std::stoul(window);
    const QRect centred = x_->FrameOf(id);
    x_->Run({"xdotool", "windowmove", "--sync", window, "20", "20"});
    const auto frame = [&] {
        const QRect f = x_->FrameOf(id);
        return std::to_string(f.x()) + "," + std::to_string(f.y());
    };
    // Settled where the move put it, away from the centre.
    std::string moved = frame();
    for (int i = 0;
         i < 50 && moved == std::to_string(centred.x()) + "," + std::to_string(centred.y()); ++i) {
        std::this_thread::sleep_for(20ms);
        moved = frame();
    }
    ASSERT_NE(moved, std::to_string(centred.x()) + "," + std::to_string(centred.y()));

    x_->Run({"xdotool", "windowminimize", "--sync", window});
    x_->Run({"xdotool", "windowactivate", "--sync", window});
    std::this_thread::sleep_for(1s);  // time for a centring to have been done, had it begun
    EXPECT_EQ(frame(), moved);
}

}  // namespace
}  // namespace desktop
