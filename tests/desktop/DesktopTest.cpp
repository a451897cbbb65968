// The real game on a real X server with a window manager, looked at on the screen itself: what a
// modal box's own event loop paints, where the window manager's frame ends up, and how a
// button looks when its window comes up under a pointer that has not moved.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "PictureCatalogue.h"
#include "XSession.h"

namespace desktop {
namespace {

// The game's start can be slow on a loaded machine, and slower still instrumented; what the
// screen must show comes quickly once the game has said where to look.
#ifdef __SANITIZE_ADDRESS__
constexpr auto kHostSays = 90s;
#else
constexpr auto kHostSays = 30s;
#endif
constexpr auto kScreenShows = 15s;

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
    QStringList Expect(const char* word) {
        const std::optional<std::string> line = game_->ReadLine(kHostSays);
        if (!line) throw std::runtime_error(std::string("the game never said \"") + word + "\"");
        QStringList words = QString::fromStdString(*line).split(QLatin1Char(' '));
        if (words.takeFirst() != QLatin1String(word))
            throw std::runtime_error("expected \"" + std::string(word) + "\", got: " + *line);
        return words;
    }

    // Looks until the screen shows `expected`, or the time is up: what it showed last.
    static std::string Watch(const std::function<std::string()>& look,
                             const std::string& expected) {
        const auto deadline = Clock::now() + kScreenShows;
        std::string seen;
        do {
            seen = look();
        } while (seen != expected && Clock::now() < deadline);
        return seen;
    }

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
