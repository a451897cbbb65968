// The real program on a real X server, driven from inside to the moment a desktop test looks at,
// printing where on the screen to look (screen pixels; a rectangle as X Y W H):
//   end    plays a one-player game up to the first card of its last pair, which it picks far
//          from the middle of the screen, where the boxes come up; the test turns the last card,
//          as a player would, long after the first was painted. Prints
//            last X1 Y1 X2 Y2 PICTURE BACK   the top-left corners of its two cells, what they hold
//            box RECT OKX OKY                the end message is up: its frame and its button
//            entry RECT                      the box was answered and the name entry is up
//   hover  shows the quick help: "button RECT"; once the test has closed it with a click on
//          that button, and the pointer rests there, shows it again: "shown RECT".
//   frame  "window ID W H" once the main window is on screen: its X window, in decimal, and
//          its size without the frame.
//   first-help  shows the quick help: "placed FIRST SETTLED", the rectangle it was first put at
//          and the one it settled at.
//   titles  the windows whose title bars the window manager draws, one after the other:
//            main ID                the main window is on screen
//            help ID OKX OKY        the quick help is up, and where its "OK" is
//            help-close-asked SHOWN a close request reached it: 1 while it is still shown
//            about ID               the quick help was closed and the About box is up
//            about-closed           the About box was closed; the main window is left to close
//          Every ID is the X window's, in decimal.
//   wayland  a game played there by the test, where no window knows where it is on the screen:
//          every place is in the pixels of the main window's own content, its top-left corner 0 0.
//            window W H             the main window is up, its size without the frame
//            pair X1 Y1 X2 Y2 PICTURE BACK  the middles of one pair's two cells, what they hold
//            menu X Y               the middle of the "Ajuda" menu's title
//            found N                N pairs found, each time it changes
//            item X Y               the "Ajuda" menu is open: the middle of "Como Funciona"
//            help W H OKX OKY       the quick help is up: its size, its "OK" in its own pixels
//            help-close-asked SHOWN as in "titles"
//            help-closed            "OK" closed it
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "BoardGrid.h"
#include "DealPairs.h"
#include "FlatButton.h"
#include "MainWindow.h"
#include "Program.h"
#include "SoundDoor.h"

namespace {

constexpr int kPollMs = 20;

void Say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString Text(const QRect& r) {
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect OnScreen(const QWidget& w) {
    return QRect(w.mapToGlobal(QPoint(0, 0)), w.size());
}

// On screen where the window manager put it: mapped, framed, and done with its centring.
bool Settled(const QWidget* window) {
    return window && window->isVisible() && window->windowHandle() &&
           window->windowHandle()->isExposed() &&
           !window->findChild<QObject*>(QStringLiteral("CentreWhenFramed"),
                                        Qt::FindDirectChildrenOnly);
}

// Calls `then` with the first answer of `find` that is settled.
void WhenSettled(const std::function<QWidget*()>& find, const std::function<void(QWidget&)>& then) {
    QWidget* found = find();
    if (Settled(found)) {
        then(*found);
        return;
    }
    QTimer::singleShot(kPollMs, [find, then] { WhenSettled(find, then); });
}

// Once the start is over: the tune's open settled, no box, the window on screen.
void WhenStarted(MainWindow& form, const std::function<void()>& then) {
    if (form.Sound().OpenPending() || QApplication::activeModalWidget() || !Settled(&form)) {
        QTimer::singleShot(kPollMs, &form, [&form, then] { WhenStarted(form, then); });
        return;
    }
    then();
}

// How far out a cell lies: 0 in the middle of the board, 1 on its edge.
double Outwardness(Cell cell) {
    return std::max(std::abs(cell.col - (kColumns - 1) / 2.0) / ((kColumns - 1) / 2.0),
                    std::abs(cell.row - (kRows - 1) / 2.0) / ((kRows - 1) / 2.0));
}

void PlayToTheEnd(MainWindow& form) {
    auto* board = form.findChild<BoardGrid*>();
    const GameState& s = form.Engine().State();
    std::vector<Pair> pairs = Pairs(s);
    // The end's boxes come up in the middle of the screen, over the middle of the board.
    const auto inner = [](const Pair& p) { return std::min(Outwardness(p[0]), Outwardness(p[1])); };
    std::stable_sort(pairs.begin(), pairs.end(),
                     [&](const Pair& a, const Pair& b) { return inner(a) < inner(b); });
    const Pair last = pairs.back();
    const auto corner = [board](Cell c) {
        return board->mapToGlobal(BoardGrid::CellRect(c.col, c.row).topLeft());
    };
    WhenSettled([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
                [](QWidget& window) {
                    auto& box = static_cast<QMessageBox&>(window);
                    const QPoint ok = OnScreen(*box.buttons().first()).center();
                    Say(QStringLiteral("box %1 %2 %3")
                            .arg(Text(box.frameGeometry()))
                            .arg(ok.x())
                            .arg(ok.y()));
                    WhenSettled(
                        [] {
                            QWidget* modal = QApplication::activeModalWidget();
                            return qobject_cast<QMessageBox*>(modal) ? nullptr : modal;
                        },
                        [](QWidget& entry) {
                            Say(QStringLiteral("entry ") + Text(entry.frameGeometry()));
                        });
                });

    const auto click = [board](Qt::MouseButton button, Cell c) {
        QTest::mouseClick(board, button, {}, BoardGrid::CellRect(c.col, c.row).center());
    };
    for (const Pair& pair : pairs) {
        click(Qt::LeftButton, pair[0]);
        if (pair == last) break;
        click(Qt::LeftButton, pair[1]);
        click(Qt::RightButton, {0, 0});
    }
    Say(QStringLiteral("last %1 %2 %3 %4 BMP%5 %6")
            .arg(corner(last[0]).x())
            .arg(corner(last[0]).y())
            .arg(corner(last[1]).x())
            .arg(corner(last[1]).y())
            .arg(s.Cards[last[0].col][last[0].row])
            .arg(form.BackBitmapName()));
}

QWidget* HelpUp() {
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->objectName() == QLatin1String("QHelpForm") ? modal : nullptr;
}

QRect HelpButton(QWidget& help) {
    return OnScreen(*help.findChild<FlatButton*>());
}

// Shows the help again once the pointer rests where its button was, the pointer left alone.
void ShowAgainUnderThePointer(MainWindow& form, QRect button) {
    if (!button.contains(QCursor::pos())) {
        QTimer::singleShot(kPollMs, &form,
                           [&form, button] { ShowAgainUnderThePointer(form, button); });
        return;
    }
    // Lets the crossing into the main window under it be over first.
    QTimer::singleShot(300, &form, [&form] {
        WhenSettled(HelpUp,
                    [](QWidget& help) { Say(QStringLiteral("shown ") + Text(HelpButton(help))); });
        form.findChild<QAction*>(QStringLiteral("QuickHelp1"))->trigger();
    });
}

// Shows the help for the first time and tells where it was first put and where it settled: the
// window manager frames a window only once it is up, and the first placement must already
// allow for that frame.
void WatchFirstPlacement(QRect first = {}) {
    QWidget* help = HelpUp();
    if (help && help->isVisible() && first.isNull()) first = help->geometry();
    if (!Settled(help)) {
        QTimer::singleShot(5, [first] { WatchFirstPlacement(first); });
        return;
    }
    Say(QStringLiteral("placed ") + Text(first) + QLatin1Char(' ') + Text(help->geometry()));
}

QWidget* AboutUp() {
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->objectName() == QLatin1String("Acerca") ? modal : nullptr;
}

// Tells each close request that reaches a window once it has been answered.
class CloseWatch : public QObject {
  public:
    explicit CloseWatch(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            QTimer::singleShot(0, this, [this] {
                Say(QStringLiteral("help-close-asked %1").arg(window_.isVisible() ? 1 : 0));
            });
        }
        return false;
    }

  private:
    QWidget& window_;
};

void ShowEachTitleBar(MainWindow& form) {
    Say(QStringLiteral("main %1").arg(form.winId()));
    WhenSettled(HelpUp, [](QWidget& help) {
        new CloseWatch(help);
        const QPoint ok = HelpButton(help).center();
        Say(QStringLiteral("help %1 %2 %3").arg(help.winId()).arg(ok.x()).arg(ok.y()));
    });
    // Each returns once the test has closed its dialog.
    form.findChild<QAction*>(QStringLiteral("QuickHelp1"))->trigger();
    WhenSettled(AboutUp,
                [](QWidget& about) { Say(QStringLiteral("about %1").arg(about.winId())); });
    form.findChild<QAction*>(QStringLiteral("About1"))->trigger();
    Say(QStringLiteral("about-closed"));
}

// Where a point of a widget lies in the main window's own pixels: on Wayland a window is never
// told where it is on the screen, and the toolkit's idea of it is its own.
QPoint InWindow(const MainWindow& form, const QWidget& widget, QPoint at) {
    return widget.mapToGlobal(at) - form.mapToGlobal(QPoint(0, 0));
}

QString Point(QPoint p) {
    return QStringLiteral("%1 %2").arg(p.x()).arg(p.y());
}

// Tells what the test does to the game, one report each, as it happens.
class WaylandReports : public QObject {
  public:
    explicit WaylandReports(MainWindow& form) : QObject(&form), form_(form) {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &WaylandReports::Look);
        timer->start(kPollMs);
    }

  private:
    void Look() {
        const int found = form_.Engine().State().Found;
        if (found != found_) {
            found_ = found;
            Say(QStringLiteral("found %1").arg(found));
        }
        auto* menu = form_.findChild<QMenu*>(QStringLiteral("Help1"));
        if (menu && Settled(menu) != menuShown_) {
            menuShown_ = !menuShown_;
            if (menuShown_) {
                QAction* item = form_.findChild<QAction*>(QStringLiteral("QuickHelp1"));
                Say(QStringLiteral("item ") +
                    Point(InWindow(form_, *menu, menu->actionGeometry(item).center())));
            }
        }
        QWidget* help = HelpUp();
        if (help && Settled(help) && !help_) {
            help_ = help;
            new CloseWatch(*help);
            Say(QStringLiteral("help %1 %2 ").arg(help->width()).arg(help->height()) +
                Point(HelpButton(*help).center() - help->mapToGlobal(QPoint(0, 0))));
        } else if (help_ && !help_->isVisible()) {
            help_ = nullptr;
            Say(QStringLiteral("help-closed"));
        }
    }

    MainWindow& form_;
    int found_ = 0;
    bool menuShown_ = false;
    QWidget* help_ = nullptr;
};

void PlayOnWayland(MainWindow& form) {
    Say(QStringLiteral("window %1 %2").arg(form.width()).arg(form.height()));
    auto* board = form.findChild<BoardGrid*>();
    const Pair pair = Pairs(form.Engine().State()).front();
    const auto middle = [&](Cell c) {
        return Point(InWindow(form, *board, BoardGrid::CellRect(c.col, c.row).center()));
    };
    Say(QStringLiteral("pair %1 %2 BMP%3 %4")
            .arg(middle(pair[0]), middle(pair[1]))
            .arg(form.Engine().State().Cards[pair[0].col][pair[0].row])
            .arg(form.BackBitmapName()));
    QMenuBar* bar = form.menuBar();
    QAction* help = form.findChild<QMenu*>(QStringLiteral("Help1"))->menuAction();
    Say(QStringLiteral("menu ") + Point(InWindow(form, *bar, bar->actionGeometry(help).center())));
    new WaylandReports(form);
}

void CloseAndShowAgain(MainWindow& form) {
    auto button = std::make_shared<QRect>();
    WhenSettled(HelpUp, [button](QWidget& help) {
        *button = HelpButton(help);
        Say(QStringLiteral("button ") + Text(*button));
    });
    // Returns once the test has clicked the button.
    form.findChild<QAction*>(QStringLiteral("QuickHelp1"))->trigger();
    ShowAgainUnderThePointer(form, *button);
}

}  // namespace

int main(int argc, char** argv) {
    const QString mode = QString::fromLocal8Bit(argc > 1 ? argv[1] : "");
    ProgramHooks hooks;
    hooks.beforeShow = [mode](MainWindow& form) {
        QTimer::singleShot(0, &form, [&form, mode] {
            WhenStarted(form, [&form, mode] {
                if (mode == QLatin1String("end")) {
                    PlayToTheEnd(form);
                } else if (mode == QLatin1String("hover")) {
                    CloseAndShowAgain(form);
                } else if (mode == QLatin1String("wayland")) {
                    PlayOnWayland(form);
                } else if (mode == QLatin1String("titles")) {
                    ShowEachTitleBar(form);
                } else if (mode == QLatin1String("first-help")) {
                    QTimer::singleShot(0, [] { WatchFirstPlacement(); });
                    form.findChild<QAction*>(QStringLiteral("QuickHelp1"))->trigger();
                } else {
                    Say(QStringLiteral("window %1 %2 %3")
                            .arg(form.winId())
                            .arg(form.width())
                            .arg(form.height()));
                }
            });
        });
    };
    return RunProgram(argc, argv, hooks);
}
