// The main window's controls and menu tree, placed as the game has always had them.
#include <QActionGroup>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>

#include "Bevel.h"
#include "BevelPanel.h"
#include "BoardGrid.h"
#include "CardBacks.h"
#include "Look.h"
#include "Main.h"

namespace {
// Size of the area under the menu bar. The 602 x 402 board placed at 3, 3 ends at 605 and 405,
// just clear of the status strip that starts at 408.
constexpr int kClientWidth = 608;
constexpr int kClientHeight = 457;
// Both are measured inside MultiPanel, not the window. They leave a player's label 93 - 5 = 88
// pixels before its bar begins.
constexpr int kPlayerLabelLeft = 5;
constexpr int kPlayerBarLeft = 93;

// Hands back the pointer in its own type, so that a control can be created, named, placed and
// stored or resized in one expression. The position is relative to the widget's parent, which also
// owns it.
template <typename W>
W* Place(W* widget, const char* name, int left, int top) {
    widget->setObjectName(QLatin1String(name));
    widget->move(left, top);
    return widget;
}

QLabel* StatusLabel(QWidget* parent, const char* name, int left, int top) {
    auto* label = Place(new QLabel(parent), name, left, top);
    label->setFont(Look::TextFont(true));
    label->setAutoFillBackground(true);
    // Player names end up in these labels; plain text keeps QLabel from reading markup in a name
    // as formatting.
    label->setTextFormat(Qt::PlainText);
    label->setMargin(0);
    return label;
}

QProgressBar* Bar(QWidget* parent, const char* name, QRect place, int maximum) {
    auto* bar = Place(new QProgressBar(parent), name, place.left(), place.top());
    bar->resize(place.size());
    bar->setRange(0, maximum);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}
}  // namespace

// Runs in the constructor before the timers and the engine exist, so the callbacks set up below
// may only capture the window and must not call the engine here.
void TMainForm::BuildLayout() {
    setFont(Look::TextFont());
    auto* client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    QPalette face = client->palette();
    // Set before the controls are made; those without a palette of their own inherit this face
    // colour from the client.
    face.setColor(QPalette::Window, Look::FaceColour(*client));
    client->setPalette(face);
    client->setAutoFillBackground(true);
    setCentralWidget(client);
    BuildControls(*client);
    BuildMenu();
    // Comes after BuildMenu because the menu bar's height hint depends on its items. The bar's
    // height is added so that the client keeps its full 457 pixels.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
}

void TMainForm::BuildControls(QWidget& client) {
    // Created back to front: a later control lies over an earlier one.
    Place(new Bevel(Bevel::Shape::LeftLine, &client), "Bevel3", 187, 408)->resize(6, 45);
    Place(new Bevel(Bevel::Shape::Frame, &client), "Bevel2", 2, 408)->resize(602, 46);
    Place(new Bevel(Bevel::Shape::TopLine, &client), "Bevel1", 0, 0)->resize(608, 2);
    TimeLabel = StatusLabel(&client, "TimeLabel", 7, 413);
    ImaginesLabel = StatusLabel(&client, "ImaginesLabel", 197, 433);
    ShotsLabel = StatusLabel(&client, "ShotsLabel", 7, 433);
    ScoreLabel = StatusLabel(&client, "ScoreLabel", 197, 413);

    DrawGrid1 = Place(new BoardGrid(&client), "DrawGrid1", 3, 3);
    // The grid can ask for cells early: DrawGrid1DrawCell paints nothing until FormCreate has made
    // the bitmap and the engine and chosen a back.
    DrawGrid1->SetCellPainter([this](QPainter& p, int col, int row, const QRect& cell) {
        DrawGrid1DrawCell(p, col, row, cell);
    });
    DrawGrid1->SetReleaseHandler(
        [this](MouseButton button, std::optional<Cell> cell) { DrawGrid1MouseUp(button, cell); });
    DrawGrid1->SetPressHandler([this](MouseButton button) { DrawGrid1MouseDown(button); });

    // The 12 x 8 board has 96 cells, so 48 pairs fill the bar.
    ProgBar = Bar(&client, "ProgBar", QRect(335, 431, 263, 16), 48);

    // Lies over the one-player labels and ProgBar, so it must be created after them. FormCreate
    // hides it, which uncovers the one-player strip.
    MultiPanel =
        Place(new BevelPanel(BevelPanel::Edge::Lowered, BevelPanel::Edge::Raised, 1, &client),
              "MultiPanel", 3, 409);
    MultiPanel->resize(601, 46);
    lbPlayer1 = StatusLabel(MultiPanel, "lbPlayer1", kPlayerLabelLeft, 7);
    lbPlayer2 = StatusLabel(MultiPanel, "lbPlayer2", kPlayerLabelLeft, 27);
    lbPlayer1->setText(QStringLiteral("Jog 1: 0"));
    lbPlayer2->setText(QStringLiteral("Jog 2: 0"));
    // No layout manages these labels, so they do not grow with their text by themselves.
    lbPlayer1->adjustSize();
    lbPlayer2->adjustSize();
    // The two player bars run to 100, not to 48 as ProgBar does, so a pair count cannot be moved
    // from one to the other unscaled.
    ProgBar1 = Bar(MultiPanel, "ProgBar1", QRect(kPlayerBarLeft, 5, 172, 16), 100);
    ProgBar2 = Bar(MultiPanel, "ProgBar2", QRect(kPlayerBarLeft, 25, 172, 16), 100);

    // Made last to lie over the middle of the board; FormCreate hides it at the start.
    PausePanel =
        Place(new BevelPanel(BevelPanel::Edge::None, BevelPanel::Edge::Lowered, 3, &client),
              "PausePanel", 220, 215);
    PausePanel->resize(185, 41);
    // The key named here must stay the shortcut given to Pause1 in BuildMenu.
    PausePanel->SetCaption(QStringLiteral("Jogo Parado: Pressiona F5"));
}

// The commands hang on triggered, which a player's choice emits but setChecked does not. Marks can
// therefore be set here and in FormCreate without running a handler.
void TMainForm::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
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
        // A submenu is both a QMenu and the action that opens it; both get the name, so a search
        // by object name finds either.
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
            &TMainForm::New1Click);
    Pause1 = item(game, "Pause1", QStringLiteral("&Pausa"), Qt::Key_F5);
    Pause1->setCheckable(true);
    connect(Pause1, &QAction::triggered, this, &TMainForm::Pause1Click);
    connect(item(game, "ShowAllCards1", QStringLiteral("&Ver Todas"), Qt::Key_F10),
            &QAction::triggered, this, &TMainForm::ShowAllCards1Click);
    separator(game, "N2");
    connect(item(game, "BestPlayers1", QStringLiteral("Os &Melhores"), Qt::Key_F12),
            &QAction::triggered, this, &TMainForm::BestPlayers1Click);
    separator(game, "N3");
    // Exit1Click calls close(), so this way out also passes through FormClose and saves the
    // settings.
    connect(item(game, "Exit1", QStringLiteral("&Sair"), QKeySequence(Qt::CTRL | Qt::Key_X)),
            &QAction::triggered, this, &TMainForm::Exit1Click);

    QMenu* options = bar->addMenu(QStringLiteral("&Opções"));
    options->setObjectName(QStringLiteral("Options1"));
    options->menuAction()->setObjectName(QStringLiteral("Options1"));
    Sound1 = item(options, "Sound1", QStringLiteral("&Som"));
    Sound1->setCheckable(true);
    // Stands only until FormCreate puts in the switch from the settings record.
    Sound1->setChecked(true);
    connect(Sound1, &QAction::triggered, this, &TMainForm::Sound1Click);
    separator(options, "N5");
    QMenu* deck = submenu(options, "Deck1", QStringLiteral("&Costas"));
    auto* backs = new QActionGroup(this);
    backs->setExclusive(true);
    // backItems_ must keep the order of kCardBacks, since an index into one is used for the other.
    // A stored "Ilha" gives row 2, so FormCreate passes the third action to MalhaClick, which
    // finds row 2 again and takes DECK2.
    for (const CardBack& back : kCardBacks) {
        QAction* action = item(deck, back.Item, QString::fromUtf8(back.Caption));
        action->setCheckable(true);
        backs->addAction(action);
        backItems_.append(action);
    }
    // A first mark only: FormCreate calls MalhaClick with the stored back, and the exclusive group
    // then clears this one.
    backItems_.front()->setChecked(true);
    connect(backs, &QActionGroup::triggered, this, &TMainForm::MalhaClick);
    separator(options, "N1");
    QMenu* players = submenu(options, "Players1", QStringLiteral("&Jogadores"));
    auto* modes = new QActionGroup(this);
    modes->setExclusive(true);
    One1 = item(players, "One1", QStringLiteral("&Um"));
    Two1 = item(players, "Two1", QStringLiteral("&Dois"));
    for (QAction* mode : {One1, Two1}) {
        mode->setCheckable(true);
        modes->addAction(mode);
    }
    One1->setChecked(true);
    // Choosing the mode already marked still emits triggered, so One1Click can be called with no
    // change of mode.
    connect(modes, &QActionGroup::triggered, this, &TMainForm::One1Click);

    QMenu* help = bar->addMenu(QStringLiteral("&Ajuda"));
    help->setObjectName(QStringLiteral("Help1"));
    help->menuAction()->setObjectName(QStringLiteral("Help1"));
    // This command and About1 open nothing until CreateDialogs has allowed the dialogs to be made.
    connect(item(help, "QuickHelp1", QStringLiteral("&Como Funciona"), Qt::Key_F1),
            &QAction::triggered, this, &TMainForm::QuickHelp1Click);
    separator(help, "N4");
    connect(item(help, "About1", QStringLiteral("&Acerca...")), &QAction::triggered, this,
            &TMainForm::About1Click);
}
