// The main window driven as a player would: menu, shortcuts, mouse releases on the board,
// and what the board then shows, down to the pixel.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "BoardGrid.h"
#include "CellPictureName.h"
#include "FlatButton.h"
#include "MainWindow.h"
#include "PictureCatalogue.h"
#include "SteadyTimer.h"
#include "TestSupport.h"

namespace {

// Builds a fresh MainWindow for each test on a scripted deal and silent music, drives it by
// actions, keys, mouse clicks or direct calls, and compares widgets, engine state and grabbed
// pixels with fixed values. Helpers find controls by object name, so those names must stay as they
// are. A command that opens a modal box returns after the box closes, so its answers are queued in
// ModalBoxes before the command is given. Tests that reach the names dialog or the quick help call
// CreateDialogs first.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before the window is built, so that a settings path worked out from this variable
        // leads into the test's own empty directory.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        form = std::make_unique<MainWindow>(ScriptedRandom::InOrderSource(), SilentMusic());
        form->show();
        form->activateWindow();
        // Qt matches a window's shortcuts while that window is active, so the key presses in the
        // tests depend on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    QAction* Action(const char* name) const {
        return form->findChild<QAction*>(QLatin1String(name));
    }
    // The search goes through all descendants and gives null when the name or the type does not
    // fit. Most callers use the result unchecked, so a renamed control stops the test there.
    template <typename W = QWidget>
    W* Control(const char* name) const {
        return form->findChild<W*>(QLatin1String(name));
    }
    BoardGrid* Board() const { return Control<BoardGrid>("DrawGrid1"); }
    QString Text(const char* label) const { return Control<QLabel>(label)->text(); }
    // The name of the picture a cell shows now, from the window's own rules.
    QString Shows(int col, int row) const {
        // Worked out from the engine's state and the chosen back, so it does not tell whether the
        // board was repainted; the tests that grab an image cover that.
        return CellPictureName(form->Engine().CellFace(col, row), form->BackBitmapName());
    }
    // mouseClick sends the press as well as the release. The point is in the board's own
    // coordinates, with its top left corner at 0, 0.
    void Release(Qt::MouseButton button, QPoint at) { QTest::mouseClick(Board(), button, {}, at); }
    void Release(Qt::MouseButton button, int col, int row) {
        Release(button, BoardGrid::CellRect(col, row).center());
    }
    void Key(int key, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(form.get(), static_cast<Qt::Key>(key), mods);
    }

    // Declared before the window because members are destroyed in reverse order: the window goes
    // first, while its settings directory still exists.
    QTemporaryDir config;
    std::unique_ptr<MainWindow> form;
};

// One expected action of a menu. For a separator, the name and the empty caption are compared and
// the remaining fields are ignored.
struct MenuRow {
    const char* name;
    const char* caption;  // empty for a separator
    QKeySequence shortcut;
    bool checkable;
    bool checked;
};

// Compares a menu with its rows by position, so a moved entry fails as surely as a missing one.
void ExpectMenu(QMenu* menu, const std::vector<MenuRow>& rows) {
    const QList<QAction*> actions = menu->actions();
    // Keeps the loop from indexing past the actions. A failed ASSERT leaves just this helper, so
    // the calling test goes on to its next menu.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(rows.size()))
        << menu->objectName().toStdString();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MenuRow& row = rows[i];
        QAction* a = actions[static_cast<qsizetype>(i)];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(a->objectName(), QLatin1String(row.name));
        EXPECT_EQ(a->isSeparator(), *row.caption == '\0');
        // A separator has no caption, shortcut or check worth comparing; its name and its being a
        // separator are already checked.
        if (a->isSeparator()) continue;
        EXPECT_EQ(a->text(), QString::fromUtf8(row.caption));
        EXPECT_EQ(a->shortcut(), row.shortcut);
        EXPECT_EQ(a->isCheckable(), row.checkable);
        EXPECT_EQ(a->isChecked(), row.checked);
    }
}

}  // namespace

TEST_F(MainWindowTest, MenuTreeHasItsCaptionsShortcutsAndChecks) {
    const QList<QAction*> bar = form->menuBar()->actions();
    ASSERT_EQ(bar.size(), 3);
    const char* tops[][2] = {{"Game1", "&Jogo"}, {"Options1", "&Opções"}, {"Help1", "&Ajuda"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bar[i]->objectName(), QLatin1String(tops[i][0]));
        EXPECT_EQ(bar[i]->text(), QString::fromUtf8(tops[i][1]));
    }
    ExpectMenu(bar[0]->menu(),
               {{"New1", "&Novo", Qt::Key_F2, false, false},
                {"Pause1", "&Pausa", Qt::Key_F5, true, false},
                {"ShowAllCards1", "&Ver Todas", Qt::Key_F10, false, false},
                {"N2", "", {}, false, false},
                {"BestPlayers1", "Os &Melhores", Qt::Key_F12, false, false},
                {"N3", "", {}, false, false},
                {"Exit1", "&Sair", QKeySequence(Qt::CTRL | Qt::Key_X), false, false}});
    ExpectMenu(bar[1]->menu(), {{"Sound1", "&Som", {}, true, true},
                                {"N5", "", {}, false, false},
                                {"Deck1", "&Costas", {}, false, false},
                                {"N1", "", {}, false, false},
                                {"Players1", "&Jogadores", {}, false, false}});
    ExpectMenu(Action("Deck1")->menu(), {{"Malha", "&Malha", {}, true, true},
                                         {"Xadrez", "&Xadrez", {}, true, false},
                                         {"Ilha", "&Ilha", {}, true, false},
                                         {"Quadricula", "&Quadricula", {}, true, false},
                                         {"Smile", "&Smile", {}, true, false},
                                         {"Globo", "Globo", {}, true, false}});
    ExpectMenu(Action("Players1")->menu(),
               {{"One1", "&Um", {}, true, true}, {"Two1", "&Dois", {}, true, false}});
    ExpectMenu(bar[2]->menu(), {{"QuickHelp1", "&Como Funciona", Qt::Key_F1, false, false},
                                {"N4", "", {}, false, false},
                                {"About1", "&Acerca...", {}, false, false}});

    // Two radio groups, each exclusive; the sound switch belongs to none.
    QActionGroup* backs = Action("Malha")->actionGroup();
    ASSERT_NE(backs, nullptr);
    EXPECT_TRUE(backs->isExclusive());
    EXPECT_EQ(backs->actions().size(), 6);
    ASSERT_NE(Action("One1")->actionGroup(), nullptr);
    // The same group, holding exactly two actions, means that choosing one player unchecks two
    // players and the reverse.
    EXPECT_EQ(Action("One1")->actionGroup(), Action("Two1")->actionGroup());
    EXPECT_EQ(Action("One1")->actionGroup()->actions().size(), 2);
    EXPECT_EQ(Action("Sound1")->actionGroup(), nullptr);
}

TEST_F(MainWindowTest, ControlsSitWhereTheyBelongInAFixedClientArea) {
    QWidget* client = form->centralWidget();
    EXPECT_EQ(client->size(), QSize(608, 457));
    EXPECT_EQ(client->mapTo(form.get(), QPoint(0, 0)).y(), form->menuBar()->height());
    // The window holds its parts whole: the menu bar and, below it, the client to its last row.
    EXPECT_EQ(form->size(), QSize(608, form->menuBar()->height() + 457));
    // Equal minimum and maximum sizes are what keep the player from resizing the window.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Quelvara"));
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);

    // geometry() is relative to a widget's parent, so the numbers of two rows can be compared only
    // when both controls share the same parent.
    const struct {
        const char* name;
        QRect place;
    } fixed[] = {
        {"Bevel3", {187, 408, 6, 45}},       {"Bevel2", {2, 408, 602, 46}},
        {"Bevel1", {0, 0, 608, 2}},          {"DrawGrid1", {3, 3, 602, 402}},
        {"ProgBar", {335, 431, 263, 16}},    {"MultiPanel", {3, 409, 601, 46}},
        {"ProgBar1", {93, 5, 172, 16}},      {"ProgBar2", {93, 25, 172, 16}},
        {"PausePanel", {220, 215, 185, 41}},
    };
    for (const auto& f : fixed) {
        QWidget* w = Control(f.name);
        // An ASSERT, since the next line dereferences the pointer.
        ASSERT_NE(w, nullptr) << f.name;
        EXPECT_EQ(w->geometry(), f.place) << f.name;
    }
    const struct {
        const char* name;
        QPoint at;
    } labels[] = {{"TimeLabel", {7, 413}},  {"ImaginesLabel", {197, 433}},
                  {"ShotsLabel", {7, 433}}, {"ScoreLabel", {197, 413}},
                  {"lbPlayer1", {5, 7}},    {"lbPlayer2", {5, 27}}};
    for (const auto& l : labels) {
        auto* label = Control<QLabel>(l.name);
        SCOPED_TRACE(l.name);
        EXPECT_EQ(label->pos(), l.at);
        EXPECT_EQ(label->size(), label->sizeHint());  // sized to its text
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->font().pixelSize(), 11);
        EXPECT_TRUE(label->autoFillBackground());
    }

    // Back to front as listed: the board over the labels, the panels over the board.
    const QObjectList order = client->children();
    // Qt paints sibling widgets in the order of children(), so a greater index means nearer the
    // front.
    auto rank = [&](const char* name) { return order.indexOf(Control(name)); };
    EXPECT_LT(rank("Bevel3"), rank("Bevel2"));
    EXPECT_LT(rank("ScoreLabel"), rank("DrawGrid1"));
    EXPECT_LT(rank("DrawGrid1"), rank("ProgBar"));
    EXPECT_LT(rank("MultiPanel"), rank("PausePanel"));

    auto* bar = Control<QProgressBar>("ProgBar");
    // One step for each pair: 12 columns by 8 rows make 96 cards, which is 48 pairs.
    EXPECT_EQ(bar->maximum(), 48);
    EXPECT_EQ(Control<QProgressBar>("ProgBar1")->maximum(), 100);
    EXPECT_EQ(Control<QProgressBar>("ProgBar2")->maximum(), 100);
    EXPECT_EQ(Text("lbPlayer1"), QStringLiteral("Jog 1: 0"));
    EXPECT_EQ(Text("lbPlayer2"), QStringLiteral("Jog 2: 0"));
}

// A player's label ends before that player's progress bar: a long name gives way, the pair
// count never does. The name may itself hold ": ".
TEST_F(MainWindowTest, LongPlayerNamesGiveWayToThePairCount) {
    // The first and third cases use the same label, so the cut name and its tooltip are also
    // checked on a label that has just shown a short name whole.
    const struct {
        int player;
        const char* label;
        const char* bar;
        std::string name;
        int32_t pairs;
        std::string text;
        std::string count;
        bool whole;
    } cases[] = {
        {1, "lbPlayer1", "ProgBar1", "Ana", 7, "Ana: 7", ": 7", true},
        {2, "lbPlayer2", "ProgBar2", "WWWWWWWWWW", 24, "WWWWWWWWWW: 24", ": 24", false},
        {1, "lbPlayer1", "ProgBar1", "MMMM: MMMM", 48, "MMMM: MMMM: 48", ": 48", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The window is told of the pair directly, so names and counts can be tried without
        // playing a game up to them.
        form->PairFoundBy(c.player, c.name, c.pairs);
        auto* label = Control<QLabel>(c.label);
        const QString whole = QString::fromStdString(c.text);
        EXPECT_LT(label->geometry().right(), Control(c.bar)->geometry().left());
        // In "MMMM: MMMM: 48" the count follows the last ": ". Cutting at the first one would take
        // part of the name for the count.
        EXPECT_TRUE(label->text().endsWith(QString::fromStdString(c.count)));
        EXPECT_EQ(label->text() == whole, c.whole);
        // The tooltip carries the full text only when the label had to shorten it, and is empty
        // otherwise.
        EXPECT_EQ(label->toolTip(), c.whole ? QString() : whole);
        if (!c.whole) {
            // U+2026 is the single ellipsis character. The shortened text must hold it, keep the
            // first two letters of the name, and still end in the count.
            EXPECT_TRUE(label->text().contains(QChar(0x2026)));
            EXPECT_TRUE(label->text().startsWith(whole.left(2)));
        }
    }
}

// SetUp gives no command for a new game, so these values come from building and showing the window
// alone.
TEST_F(MainWindowTest, StartsInOnePlayerModeWithTheFirstGameDealt) {
    EXPECT_EQ(form->Engine().State().Players, 1);
    EXPECT_FALSE(Control("MultiPanel")->isVisible());
    EXPECT_FALSE(Control("PausePanel")->isVisible());
    EXPECT_EQ(Text("TimeLabel"), QStringLiteral("Segundos: 0"));
    EXPECT_EQ(Text("ShotsLabel"), QStringLiteral("Total Cliques: 0"));
    EXPECT_EQ(Text("ScoreLabel"), QStringLiteral("Score: 0"));
    EXPECT_EQ(Text("ImaginesLabel"), QStringLiteral("Encontradas: 0/48"));
    // The pictures these tests expect of the scripted deal fit (col * 8 + row) % 48 + 1. Cell 0, 0
    // gives 1, and cell 6, 0 gives 48 % 48 + 1, again 1, so the two are a pair.
    EXPECT_EQ(form->Engine().State().Cards[0][0], 1);  // the scripted deal
    EXPECT_EQ(form->Engine().State().Cards[6][0], 1);
    EXPECT_TRUE(Action("Pause1")->isEnabled());
}

TEST_F(MainWindowTest, AMatchByMouseLeavesTheBoardAtTheRightClickEvenInTheMargin) {
    // Each cell takes 50 pixels with its line, so 12 columns end at x 599 and 8 rows at y 399. The
    // board is 602 by 402, which leaves x 600 and y 401 outside the cells.
    const QPoint rightMargin(600, 10), bottomMargin(10, 401);
    Release(Qt::LeftButton, rightMargin);  // no cell: nothing turns
    Release(Qt::LeftButton, bottomMargin);
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) ASSERT_EQ(Shows(c, r), QStringLiteral("DECK1"));

    Release(Qt::LeftButton, 0, 0);
    EXPECT_EQ(Shows(0, 0), QStringLiteral("BMP1"));
    Release(Qt::LeftButton, 6, 0);
    EXPECT_EQ(Shows(6, 0), QStringLiteral("BMP1"));
    // The pair counts as found as soon as its second card turns, while both cards stay up until
    // the right click.
    EXPECT_EQ(Text("ImaginesLabel"), QStringLiteral("Encontradas: 1/48"));
    EXPECT_EQ(Control<QProgressBar>("ProgBar")->value(), 1);

    // The right click clears the turn wherever it lands on the board, even where a left click
    // finds no cell.
    Release(Qt::RightButton, rightMargin);
    EXPECT_EQ(Shows(0, 0), QStringLiteral("EMPTY"));
    EXPECT_EQ(Shows(6, 0), QStringLiteral("EMPTY"));
    EXPECT_EQ(Text("ShotsLabel"), QStringLiteral("Total Cliques: 1"));
    // A release with a modifier held counts like any other.
    QTest::mouseClick(Board(), Qt::LeftButton, Qt::ShiftModifier,
                      BoardGrid::CellRect(1, 0).topLeft());
    // The click was on the cell's top left pixel, so the very edge belongs to the card. Column 1,
    // row 0 holds 1 * 8 + 0 + 1, picture 9.
    EXPECT_EQ(Shows(1, 0), QStringLiteral("BMP9"));
}

TEST_F(MainWindowTest, AMismatchStaysUpUntilTheRightClickAndBlocksAThirdCard) {
    Release(Qt::LeftButton, 1, 0);  // picture 9
    Release(Qt::LeftButton, 2, 0);  // picture 17
    Release(Qt::LeftButton, 3, 0);  // refused while two cards are up
    EXPECT_EQ(Shows(1, 0), QStringLiteral("BMP9"));
    EXPECT_EQ(Shows(2, 0), QStringLiteral("BMP17"));
    EXPECT_EQ(Shows(3, 0), QStringLiteral("DECK1"));
    EXPECT_EQ(Text("ImaginesLabel"), QStringLiteral("Encontradas: 0/48"));

    Release(Qt::MiddleButton, 5, 5);  // another button does nothing
    EXPECT_EQ(Shows(1, 0), QStringLiteral("BMP9"));
    // Cell 5, 5 holds neither of the open cards, yet both turn back down: the click's place does
    // not matter.
    Release(Qt::RightButton, 5, 5);
    EXPECT_EQ(Shows(1, 0), QStringLiteral("DECK1"));
    EXPECT_EQ(Shows(2, 0), QStringLiteral("DECK1"));
    // The two cards make one counted turn; the refused third card and the middle click add
    // nothing.
    EXPECT_EQ(Text("ShotsLabel"), QStringLiteral("Total Cliques: 1"));
}

TEST_F(MainWindowTest, CellPicturesFollowPauseRemovalAndFaceUp) {
    Release(Qt::LeftButton, 0, 0);
    Release(Qt::LeftButton, 6, 0);
    Release(Qt::RightButton, 0, 1);  // the pair leaves the board
    Release(Qt::LeftButton, 2, 2);   // one card face up

    // While the game is paused, a removed card's place shows the back like the rest, so the table
    // expects DECK1 in its whole last column.
    const struct {
        int col, row;
        const char* running;
        const char* paused;
    } cells[] = {
        {0, 0, "EMPTY", "DECK1"},
        {6, 0, "EMPTY", "DECK1"},
        {2, 2, "BMP19", "DECK1"},
        {5, 5, "DECK1", "DECK1"},
    };
    for (const auto& c : cells) EXPECT_EQ(Shows(c.col, c.row), QLatin1String(c.running));
    Key(Qt::Key_F5);
    ASSERT_TRUE(form->Engine().State().Paused);
    for (const auto& c : cells) EXPECT_EQ(Shows(c.col, c.row), QLatin1String(c.paused));

    // Show-all turns every card up, yet a removed card stays an empty place.
    Key(Qt::Key_F5);
    // The pause has to be lifted first, as the key before this one does. Cell 5, 5 was never
    // clicked, so its picture, 5 * 8 + 5 + 1 = 46, can only come from the show-all.
    Key(Qt::Key_F10);
    EXPECT_EQ(Shows(0, 0), QStringLiteral("EMPTY"));
    EXPECT_EQ(Shows(5, 5), QStringLiteral("BMP46"));
}

// The pause and the show-all stop the game's clock as well, and a new game starts it again.
TEST_F(MainWindowTest, PauseCommandWorksOnlyWhileEnabled) {
    auto* pause = Action("Pause1");
    const auto* clock = form->findChild<SteadyTimer*>(QStringLiteral("Timer1"));
    EXPECT_TRUE(clock->isActive());
    Key(Qt::Key_F5);
    EXPECT_TRUE(form->Engine().State().Paused);
    EXPECT_TRUE(pause->isChecked());
    EXPECT_TRUE(Control("PausePanel")->isVisible());
    EXPECT_FALSE(clock->isActive()) << "paused";
    Key(Qt::Key_F5);
    EXPECT_FALSE(form->Engine().State().Paused);
    EXPECT_FALSE(pause->isChecked());
    EXPECT_FALSE(Control("PausePanel")->isVisible());
    EXPECT_TRUE(clock->isActive()) << "resumed";

    Key(Qt::Key_F10);  // show-all disables pause
    EXPECT_FALSE(pause->isEnabled());
    EXPECT_FALSE(clock->isActive()) << "every card shown";
    // A disabled action ignores its shortcut and a direct trigger() alike, so both ways are tried
    // before the state is checked.
    Key(Qt::Key_F5);
    pause->trigger();
    EXPECT_FALSE(form->Engine().State().Paused);

    Key(Qt::Key_F2);  // a new game enables it again
    EXPECT_TRUE(pause->isEnabled());
    EXPECT_TRUE(clock->isActive()) << "a new game";
    // The show-all had turned this card up, so seeing its back proves that the new game reset the
    // board.
    EXPECT_EQ(Shows(0, 0), QStringLiteral("DECK1"));
}

TEST_F(MainWindowTest, ChoosingABackChecksItAndRepaintsEveryFaceDownCard) {
    // One card is turned up first, so that the image grabbed below holds both a face, which must
    // not change, and a new back.
    Release(Qt::LeftButton, 0, 0);
    Action("Xadrez")->trigger();
    EXPECT_EQ(form->BackBitmapName(), QStringLiteral("DECK6"));
    EXPECT_EQ(form->DeckName(), QStringLiteral("Xadrez"));
    // Adds up the checks over the whole group, so a back left checked beside the new one would
    // give 2.
    int checked = 0;
    for (QAction* a : Action("Malha")->actionGroup()->actions()) checked += a->isChecked();
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(Action("Xadrez")->isChecked());

    // grab() renders the widget anew, so this checks what the board paints for its present state,
    // not what was last on screen.
    const QImage board = Board()->grab().toImage();
    const QImage back = PictureCatalogue::Lookup(QStringLiteral("DECK6"));
    const QImage face = PictureCatalogue::Lookup(QStringLiteral("BMP1"));
    const QRect second = BoardGrid::CellRect(1, 0);
    // QImage equality takes the pixel format into account, so both sides are converted to the same
    // one before they are compared.
    EXPECT_EQ(board.copy(second.left(), 0, 48, 48).convertToFormat(QImage::Format_RGB32),
              back.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(board.copy(0, 0, 48, 48).convertToFormat(QImage::Format_RGB32),
              face.convertToFormat(QImage::Format_RGB32));

    Action("Globo")->trigger();
    Action("Globo")->trigger();  // choosing it again changes nothing
    EXPECT_EQ(form->BackBitmapName(), QStringLiteral("DECK5"));
    EXPECT_EQ(form->DeckName(), QStringLiteral("Globo"));
}

TEST_F(MainWindowTest, GrabbedWindowShowsLinesSilverEdgesAndTheBack) {
    const QImage shot = form->centralWidget()->grab().toImage();
    // The board's place in the client area, as the test of the fixed controls has it; at() adds
    // it, so the points below are board coordinates.
    const QPoint board(3, 3);
    const QColor grey(128, 128, 128), silver(192, 192, 192);
    auto at = [&](int x, int y) { return shot.pixelColor(board + QPoint(x, y)); };

    EXPECT_EQ(at(49, 10), grey);     // line after column 0
    EXPECT_EQ(at(10, 49), grey);     // line after row 0
    // The last cell is column 11, row 7, and its lines fall at 11 * 50 + 49 = 599 and 7 * 50 + 49
    // = 399.
    EXPECT_EQ(at(599, 399), grey);   // the last lines meet
    EXPECT_EQ(at(48, 10), silver);   // a 48-pixel back leaves the cell's last column
    EXPECT_EQ(at(10, 48), silver);   // and its last row
    EXPECT_EQ(at(600, 10), silver);  // the margin belongs to no cell
    EXPECT_EQ(at(10, 401), silver);

    const QImage back =
        PictureCatalogue::Lookup(QStringLiteral("DECK1")).convertToFormat(QImage::Format_RGB32);
    // The first cell, the last cell and one between them: an error in the cell spacing would grow
    // along the board and show at 11, 7.
    for (QPoint cell : {QPoint(0, 0), QPoint(11, 7), QPoint(5, 3)}) {
        const QRect r = BoardGrid::CellRect(cell.x(), cell.y()).translated(board);
        EXPECT_EQ(shot.copy(r.left(), r.top(), 48, 48).convertToFormat(QImage::Format_RGB32), back)
            << cell.x() << "," << cell.y();
    }
}

TEST_F(MainWindowTest, AnsweringNoToTwoPlayersKeepsTheGameAndItsCheck) {
    Release(Qt::LeftButton, 0, 0);
    QString asked;
    ModalBoxes boxes;
    // The box must be closed in here, or trigger() would not return. A failed ASSERT leaves only
    // this handler, not the test.
    boxes.Next([&asked](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        asked = box->text();
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Quelvara"));
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        box->button(QMessageBox::No)->click();
    });
    // Qt checks an action of an exclusive group before it sends the triggered signal, so answering
    // "Não" has to give the check back to One1.
    Action("Two1")->trigger();
    // The text stays empty if no box opens, so this also proves that the question was asked.
    EXPECT_EQ(asked, QStringLiteral("Um novo jogo será iniciado. Tens a certeza?"));
    EXPECT_TRUE(Action("One1")->isChecked());
    EXPECT_FALSE(Action("Two1")->isChecked());
    EXPECT_EQ(form->Engine().State().Players, 1);
    EXPECT_EQ(Shows(0, 0), QStringLiteral("BMP1"));  // the game goes on
}

// And back: two players asked to become one, answered "Não", keep their game and their check.
TEST_F(MainWindowTest, AnsweringNoToOnePlayerKeepsTheTwoPlayersCheck) {
    form->CreateDialogs();
    ModalBoxes boxes;
    // "Sim", then the names dialog's "OK"; then "Não".
    boxes.Next(ModalBoxes::FirstButton).Next(ModalBoxes::FirstButton);
    Action("Two1")->trigger();
    // Without a running two-player game, the "Não" queued next would answer some other question,
    // or none.
    ASSERT_EQ(form->Engine().State().Players, 2);
    // Queued only now that the first two answers are used up, since Next() gives one answer to one
    // box, in order.
    boxes.Next(ModalBoxes::Button(QMessageBox::No));
    Action("One1")->trigger();
    EXPECT_EQ(form->Engine().State().Players, 2);
    EXPECT_TRUE(Action("Two1")->isChecked());
    EXPECT_FALSE(Action("One1")->isChecked());
}

// A new two-player game shows each player's name with no pair yet in that player's own label, and
// marks player 1 as the one to play.
TEST_F(MainWindowTest, ATwoPlayerGameShowsEachNameInItsOwnLabel) {
    form->CreateDialogs();
    {
        // "Sim", then the names dialog's "OK" on "Um" and "Dois".
        ModalBoxes boxes(ModalBoxes::FirstButton);
        // The handler given to the constructor answers both boxes, where Next() would need one
        // entry for each.
        Action("Two1")->trigger();
    }
    ASSERT_EQ(form->Engine().State().Players, 2);
    EXPECT_TRUE(Action("Two1")->isChecked()) << "the menu does not show the two players";
    EXPECT_EQ(Text("lbPlayer1"), QStringLiteral("Um: 0"));
    EXPECT_EQ(Text("lbPlayer2"), QStringLiteral("Dois: 0"));
    // The labels fill their own background, so the palette's Window colour is what the player sees
    // behind the name.
    const auto face = [this](const char* name) {
        return Control<QLabel>(name)->palette().color(QPalette::Window);
    };
    EXPECT_EQ(face("lbPlayer1"), QColor(255, 255, 0));
    EXPECT_NE(face("lbPlayer2"), QColor(255, 255, 0));
}

// The turn's mark goes with the turn: one label marked at a time. Each player's bar moves by its
// own step a pair (four hundredths: 12 of 24 pairs shows 48), the other's standing still.
TEST_F(MainWindowTest, TheTurnsMarkAndEachPlayersBarFollowThePlay) {
    const auto marked = [this](const char* name) {
        return Control<QLabel>(name)->palette().color(QPalette::Window) == QColor(255, 255, 0);
    };
    // The turn goes to each player and back again, so the mark must be seen to leave a label as
    // well as to arrive.
    for (const int player : {2, 1, 2}) {
        SCOPED_TRACE(player);
        form->TurnPassed(player);
        EXPECT_EQ(marked("lbPlayer1"), player == 1);
        EXPECT_EQ(marked("lbPlayer2"), player == 2);
    }
    form->TwoPlayerGameBegun();  // the bars start from nothing
    for (int pairs = 1; pairs <= 12; ++pairs) form->PairFoundBy(1, "Ana", pairs);
    // Player 2 scores after player 1's twelve pairs, so a bar or a running total shared by the two
    // would show in the values below.
    form->PairFoundBy(2, "Rui", 1);
    EXPECT_EQ(Control<QProgressBar>("ProgBar1")->value(), 48);
    EXPECT_EQ(Control<QProgressBar>("ProgBar2")->value(), 4);
}

// The game's message boxes stand in the middle of the screen, as its dialogs do, wherever the
// player has moved the main window.
TEST_F(MainWindowTest, MessageBoxesAreCentredOnTheScreen) {
    // With the window in the corner, its own centre and the screen's differ, so a box centred on
    // the window would be told apart.
    form->move(0, 0);
    const QPoint middle = form->screen()->availableGeometry().center();
    for (bool question : {false, true}) {
        QPoint centre;
        ModalBoxes boxes;
        boxes.Next([&centre](QWidget& modal) {
            // Measured while the box is open, and with its frame, since it is the whole box that
            // stands in the middle.
            centre = modal.frameGeometry().center();
            ModalBoxes::FirstButton(modal);
        });
        if (question) {
            // Both calls return only after their box has been answered, so the centre is already
            // filled in when it is compared.
            form->ConfirmNewGame();
        } else {
            form->OnePlayerGameWon(1);
        }
        // Two pixels of slack take up the rounding when a box or a screen has an odd or even size.
        EXPECT_LE((centre - middle).manhattanLength(), 2) << question;
    }
}

// The test is the clock: it gives the second itself, behind the box, where the clock must still
// be running.
TEST_F(MainWindowTest, ClockKeepsCountingBehindTheQuickHelp) {
    form->CreateDialogs();
    auto* clock = form->findChild<SteadyTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->interval(), 1000) << "the game's second";
    // Read before the box opens, so that the comparison at the end counts just the second given
    // behind it.
    const int before = form->Engine().State().Seconds;
    bool sawHelp = false;
    bool running = false;
    ModalBoxes boxes;
    boxes.Next([&](QWidget& modal) {
        sawHelp = modal.windowTitle() == QStringLiteral("Ajuda Rápida");
        // Noted while the help is open; a look after it closes could not tell a clock that never
        // stopped from one started again.
        running = clock->isActive();
        // Emitting the signal runs the connected slots at once, so the game gains exactly one
        // second without a real wait.
        emit clock->timeout();
        QTest::mouseClick(modal.findChild<FlatButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    });
    // Returns after the handler's click on OK has closed the help, so the results are ready for
    // the checks that follow.
    Key(Qt::Key_F1);
    EXPECT_TRUE(sawHelp);
    EXPECT_TRUE(running) << "the clock stopped behind the quick help";
    EXPECT_EQ(form->Engine().State().Seconds, before + 1);
}
