// The main window's controls and menu tree, placed as the game has always had them.
#include <QActionGroup>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>

#include "Bevel.h"
#include "BevelPanel.h"
#include "BoardGeometry.h"
#include "BoardGrid.h"
#include "CardBacks.h"
#include "Look.h"
#include "MainWindow.h"

namespace {
// Builds the main window's fixed-size client area and menu bar by hand, with pixel positions and
// no layout managers. BuildLayout sets up the client widget, then runs BuildControls and
// BuildMenu, and sizes the window last because it needs the finished menu bar's height. The
// controls and checkable menu items are kept in members, which the engine's reports later update.
// Board events and menu choices travel the other way, through lambdas and signal connections into
// MainWindow methods.
constexpr int kClientWidth = 608;
constexpr int kClientHeight = 457;
constexpr int kPlayerLabelLeft = 5;
constexpr int kPlayerBarLeft = 93;

// Returns the widget with its own type, so a call can be chained with resize or assigned straight
// to a typed member. The position is relative to the widget's parent, which must therefore be set
// beforehand.
template <typename W>
W* Place(W* widget, const char* name, int left, int top) {
    widget->setObjectName(QLatin1String(name));
    widget->move(left, top);
    return widget;
}

// No size is set here, so whoever sets the text must also call adjustSize, as ShowStatus does.
QLabel* StatusLabel(QWidget* parent, const char* name, int left, int top) {
    auto* label = Place(new QLabel(parent), name, left, top);
    label->setFont(Look::TextFont(true));
    // Without this the label would not paint its Window colour, and MarkTurn's highlight of the
    // current player would not show.
    label->setAutoFillBackground(true);
    // Player names end up in these labels; plain text keeps a name with markup in it from being
    // rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setMargin(0);
    return label;
}

QProgressBar* Bar(QWidget* parent, const char* name, QRect place, int maximum) {
    auto* bar = Place(new QProgressBar(parent), name, place.left(), place.top());
    bar->resize(place.size());
    bar->setRange(0, maximum);
    // A new QProgressBar stands below its minimum until it is given a value, so zero is set
    // explicitly.
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}
}  // namespace

void MainWindow::BuildLayout() {
    setFont(Look::TextFont());
    auto* client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    QPalette face = client->palette();
    // The fill colour shows only together with setAutoFillBackground below.
    face.setColor(QPalette::Window, Look::FaceColour(*client));
    client->setPalette(face);
    client->setAutoFillBackground(true);
    setCentralWidget(client);
    BuildControls(*client);
    BuildMenu();
    // The menu bar's height depends on its entries, so this must follow BuildMenu. With a menu bar
    // 22 pixels high the window would be 457 + 22 = 479 pixels high, leaving the client area its
    // full height.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
}

void MainWindow::BuildControls(QWidget& client) {
    // Created back to front: a later control lies over an earlier one.
    Place(new Bevel(Bevel::Shape::LeftLine, &client), "Bevel3", 187, 408)->resize(6, 45);
    // This frame spans y 408 to 453 and surrounds the one-player status labels and the found bar
    // created below.
    Place(new Bevel(Bevel::Shape::Frame, &client), "Bevel2", 2, 408)->resize(602, 46);
    Place(new Bevel(Bevel::Shape::TopLine, &client), "Bevel1", 0, 0)->resize(608, 2);
    secondsLabel_ = StatusLabel(&client, "TimeLabel", 7, 413);
    foundLabel_ = StatusLabel(&client, "ImaginesLabel", 197, 433);
    shotsLabel_ = StatusLabel(&client, "ShotsLabel", 7, 433);
    scoreLabel_ = StatusLabel(&client, "ScoreLabel", 197, 413);

    board_ = Place(new BoardGrid(&client), "DrawGrid1", 3, 3);
    // The board holds no link to the game itself: painting and mouse events come back to the
    // window through these three callbacks, which capture the window and so must not be called
    // after it is gone.
    board_->SetCellPainter(
        [this](QPainter& p, int col, int row, const QRect& cell) { PaintCell(p, col, row, cell); });
    // The cell is optional, so BoardReleased must cope with a release that names none.
    board_->SetReleaseHandler(
        [this](MouseButton button, std::optional<Cell> cell) { BoardReleased(button, cell); });
    board_->SetPressHandler([this](MouseButton button) { BoardPressed(button); });

    // The range is the number of pairs, so PairFound's step of 1 for each pair fills the bar with
    // the last one.
    foundBar_ = Bar(&client, "ProgBar", QRect(335, 431, 263, 16), kPairs);

    // Made after the one-player labels and bar and covering the same strip, so showing it hides
    // them without touching each one. PlayersChanged switches it on and off.
    twoPlayerPanel_ =
        Place(new BevelPanel(BevelPanel::Edge::Lowered, BevelPanel::Edge::Raised, 1, &client),
              "MultiPanel", 3, 409);
    twoPlayerPanel_->resize(601, 46);
    // The parent is the panel, so positions count from its corner: left 5, top 7 lands at 8, 416
    // in the client area.
    player1Label_ = StatusLabel(twoPlayerPanel_, "lbPlayer1", kPlayerLabelLeft, 7);
    player2Label_ = StatusLabel(twoPlayerPanel_, "lbPlayer2", kPlayerLabelLeft, 27);
    player1Label_->setText(QStringLiteral("Jog 1: 0"));
    player2Label_->setText(QStringLiteral("Jog 2: 0"));
    player1Label_->adjustSize();
    player2Label_->adjustSize();
    // The range is 100, not the pair count; PairFoundBy moves it 4 at a time, so 25 pairs fill it.
    // The bar's left edge also limits the label's width in ShowPlayerPairs.
    player1Bar_ = Bar(twoPlayerPanel_, "ProgBar1", QRect(kPlayerBarLeft, 5, 172, 16), 100);
    player2Bar_ = Bar(twoPlayerPanel_, "ProgBar2", QRect(kPlayerBarLeft, 25, 172, 16), 100);

    // Created last so that it lies over the board. It is not hidden here; PauseChanged decides
    // whether it shows.
    pausePanel_ =
        Place(new BevelPanel(BevelPanel::Edge::None, BevelPanel::Edge::Lowered, 3, &client),
              "PausePanel", 220, 215);
    pausePanel_->resize(185, 41);
    pausePanel_->SetCaption(QStringLiteral("Jogo Parado: Pressiona F5"));
}

void MainWindow::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Leaving out the shortcut gives an empty key sequence, which means the action has none.
    auto item = [](QMenu* menu, const char* name, const QString& caption,
                   const QKeySequence& shortcut = {}) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        return action;
    };
    auto submenu = [](QMenu* parent, const char* name, const QString& caption) {
        QMenu* menu = parent->addMenu(caption);
        menu->setObjectName(QLatin1String(name));
        // A menu and its entry in the parent menu are separate objects, so both get the name.
        menu->menuAction()->setObjectName(QLatin1String(name));
        return menu;
    };
    auto separator = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(QLatin1String(name));
    };

    QMenu* game = bar->addMenu(QStringLiteral("&Jogo"));
    game->setObjectName(QStringLiteral("Game1"));
    game->menuAction()->setObjectName(QStringLiteral("Game1"));
    connect(item(game, "New1", QStringLiteral("&Novo"), Qt::Key_F2), &QAction::triggered, this,
            &MainWindow::NewGame);
    pauseItem_ = item(game, "Pause1", QStringLiteral("&Pausa"), Qt::Key_F5);
    // A click flips the check mark by itself before TogglePause runs; PauseChanged then sets it to
    // the game's real state.
    pauseItem_->setCheckable(true);
    connect(pauseItem_, &QAction::triggered, this, &MainWindow::TogglePause);
    connect(item(game, "ShowAllCards1", QStringLiteral("&Ver Todas"), Qt::Key_F10),
            &QAction::triggered, this, &MainWindow::ShowAllCards);
    separator(game, "N2");
    connect(item(game, "BestPlayers1", QStringLiteral("Os &Melhores"), Qt::Key_F12),
            &QAction::triggered, this, &MainWindow::ShowBestPlayers);
    separator(game, "N3");
    connect(item(game, "Exit1", QStringLiteral("&Sair"), QKeySequence(Qt::CTRL | Qt::Key_X)),
            &QAction::triggered, this, &MainWindow::ExitGame);

    QMenu* options = bar->addMenu(QStringLiteral("&Opções"));
    options->setObjectName(QStringLiteral("Options1"));
    options->menuAction()->setObjectName(QStringLiteral("Options1"));
    soundItem_ = item(options, "Sound1", QStringLiteral("&Som"));
    soundItem_->setCheckable(true);  // shows the setting; the start sets it
    connect(soundItem_, &QAction::triggered, this, &MainWindow::ToggleSound);
    separator(options, "N5");
    QMenu* deck = submenu(options, "Deck1", QStringLiteral("&Costas"));
    // The window owns the group. Being exclusive, it unchecks the previous back when another is
    // checked.
    auto* backs = new QActionGroup(this);
    backs->setExclusive(true);
    // Actions are appended in the order of kCardBacks, so a position in backItems_ matches the
    // same position in that table. No back is checked here.
    for (const CardBack& back : kCardBacks) {
        QAction* action = item(deck, back.Item, QString::fromUtf8(back.Caption));
        action->setCheckable(true);
        backs->addAction(action);
        backItems_.append(action);
    }
    // One connection serves the whole group; the signal carries the chosen action, from which
    // ChooseCardBack can tell the backs apart.
    connect(backs, &QActionGroup::triggered, this, &MainWindow::ChooseCardBack);
    separator(options, "N1");
    QMenu* players = submenu(options, "Players1", QStringLiteral("&Jogadores"));
    auto* modes = new QActionGroup(this);
    modes->setExclusive(true);
    onePlayerItem_ = item(players, "One1", QStringLiteral("&Um"));
    twoPlayersItem_ = item(players, "Two1", QStringLiteral("&Dois"));
    // Both modes must be checkable before one is checked below.
    for (QAction* mode : {onePlayerItem_, twoPlayersItem_}) {
        mode->setCheckable(true);
        modes->addAction(mode);
    }
    // Matches a one-player start. setChecked does not emit triggered, so this mark alone never
    // calls ChoosePlayers.
    onePlayerItem_->setChecked(true);
    connect(modes, &QActionGroup::triggered, this, &MainWindow::ChoosePlayers);

    QMenu* help = bar->addMenu(QStringLiteral("&Ajuda"));
    help->setObjectName(QStringLiteral("Help1"));
    help->menuAction()->setObjectName(QStringLiteral("Help1"));
    connect(item(help, "QuickHelp1", QStringLiteral("&Como Funciona"), Qt::Key_F1),
            &QAction::triggered, this, &MainWindow::ShowQuickHelp);
    separator(help, "N4");
    connect(item(help, "About1", QStringLiteral("&Acerca...")), &QAction::triggered, this,
            &MainWindow::ShowAbout);
}
