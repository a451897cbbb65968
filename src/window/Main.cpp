// The main window: builds its controls and menu, runs the start and close sequences,
// and carries out the engine's effects.
#include "Main.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>

#include "Bevel.h"
#include "BevelPanel.h"
#include "BoardGrid.h"
#include "CardBacks.h"
#include "CellPictureName.h"
#include "CentredMessageBox.h"
#include "Centring.h"
#include "ClockSeed.h"
#include "ErrorBox.h"
#include "PictureCatalogue.h"
#include "PlayerLabelText.h"
#include "ProgressStep.h"
#include "QHelp.h"
#include "RecordsLink.h"
#include "SettingsLink.h"
#include "SoundLink.h"
#include "SteadyTimer.h"
#include "macerca.h"

namespace {
constexpr int kClientWidth = 608;
constexpr int kClientHeight = 457;
const QColor kCurrentPlayer(255, 255, 0);
// The players' labels end where their progress bars begin, with a little air between.
constexpr int kPlayerLabelLeft = 5;
constexpr int kPlayerBarLeft = 93;
constexpr int kPlayerLabelRoom = kPlayerBarLeft - kPlayerLabelLeft - 3;
// The tune's open waits for the first frame, or this long for a window not shown yet.
constexpr int kMusicOpenAtTheLatestMs = 250;

QFont WindowFont(bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

template <typename W>
W* Place(W* widget, const char* name, int left, int top) {
    widget->setObjectName(QLatin1String(name));
    widget->move(left, top);
    return widget;
}

QLabel* StatusLabel(QWidget* parent, const char* name, int left, int top) {
    auto* label = Place(new QLabel(parent), name, left, top);
    label->setFont(WindowFont(true));
    label->setAutoFillBackground(true);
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

// A step within the bar's range: how far one found pair moves it.
int StepOf(ProgressBar bar) { return bar == ProgressBar::ProgBar ? 1 : 4; }

// Runs one step of a sequence; an error is shown and the sequence goes on.
template <typename Step>
void RunShowingErrors(QWidget* parent, Step&& step) {
    try {
        step();
    } catch (const std::exception& error) {
        ShowErrorBox(error, parent);
    }
}
}  // namespace

TMainForm::TMainForm(std::unique_ptr<RandomSource> random,
                     quelvara::sound::MusicPlayerOptions music, QWidget* parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                      Qt::WindowCloseButtonHint),
      random_(std::move(random)),
      settings_(std::make_unique<SettingsLink>()),
      sound_(std::make_unique<SoundLink>(std::move(music))),
      records_(std::make_unique<RecordsLink>(*settings_, *sound_, [this] { return SoundOn(); },
                                             *this)) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Quelvara"));
    setWindowIcon(PictureCatalogue::ProgramIcon());
    setFont(WindowFont(false));

    auto* client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    QPalette face = client->palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    client->setPalette(face);
    client->setAutoFillBackground(true);
    setCentralWidget(client);
    BuildControls(*client);
    BuildMenu();
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());

    Timer1 = new SteadyTimer(1000, this);
    Timer2 = new SteadyTimer(1000, this);
    connect(Timer1, &SteadyTimer::timeout, this, &TMainForm::Timer1Timer);
    connect(Timer2, &SteadyTimer::timeout, this, &TMainForm::Timer2Timer);
    Timer1->start();
    Timer2->start();

    // The effects come with the window, before its start sequence.
    RunShowingErrors(this, [this] { sound_->LoadEffects(); });
    FormCreate();
}

TMainForm::~TMainForm() = default;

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
    DrawGrid1->setCellPainter([this](QPainter& p, int col, int row, const QRect& cell) {
        DrawGrid1DrawCell(p, col, row, cell);
    });
    DrawGrid1->setReleaseHandler(
        [this](MouseButton button, std::optional<Cell> cell) { DrawGrid1MouseUp(button, cell); });

    ProgBar = Bar(&client, "ProgBar", QRect(335, 431, 263, 16), 48);

    MultiPanel = Place(new BevelPanel(BevelPanel::Edge::Lowered, BevelPanel::Edge::Raised, 1,
                                      &client),
                       "MultiPanel", 3, 409);
    MultiPanel->resize(601, 46);
    lbPlayer1 = StatusLabel(MultiPanel, "lbPlayer1", kPlayerLabelLeft, 7);
    lbPlayer2 = StatusLabel(MultiPanel, "lbPlayer2", kPlayerLabelLeft, 27);
    lbPlayer1->setText(QStringLiteral("Jog 1: 0"));
    lbPlayer2->setText(QStringLiteral("Jog 2: 0"));
    lbPlayer1->adjustSize();
    lbPlayer2->adjustSize();
    ProgBar1 = Bar(MultiPanel, "ProgBar1", QRect(kPlayerBarLeft, 5, 172, 16), 100);
    ProgBar2 = Bar(MultiPanel, "ProgBar2", QRect(kPlayerBarLeft, 25, 172, 16), 100);

    PausePanel = Place(new BevelPanel(BevelPanel::Edge::None, BevelPanel::Edge::Lowered, 3,
                                      &client),
                       "PausePanel", 220, 215);
    PausePanel->resize(185, 41);
    PausePanel->setCaption(QStringLiteral("Jogo Parado: Pressiona F5"));
}

void TMainForm::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto item = [this](QMenu* menu, const char* name, const QString& caption,
                       const QKeySequence& shortcut = {}) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        return action;
    };
    auto submenu = [](QMenu* parent, const char* name, const QString& caption) {
        QMenu* menu = parent->addMenu(caption);
        menu->setObjectName(QLatin1String(name));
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
    connect(item(game, "Exit1", QStringLiteral("&Sair"), QKeySequence(Qt::CTRL | Qt::Key_X)),
            &QAction::triggered, this, &TMainForm::Exit1Click);

    QMenu* options = bar->addMenu(QStringLiteral("&Opções"));
    options->setObjectName(QStringLiteral("Options1"));
    options->menuAction()->setObjectName(QStringLiteral("Options1"));
    Sound1 = item(options, "Sound1", QStringLiteral("&Som"));
    Sound1->setCheckable(true);
    Sound1->setChecked(true);
    connect(Sound1, &QAction::triggered, this, &TMainForm::Sound1Click);
    separator(options, "N5");
    QMenu* deck = submenu(options, "Deck1", QStringLiteral("&Costas"));
    auto* backs = new QActionGroup(this);
    backs->setExclusive(true);
    for (const CardBack& back : kCardBacks) {
        QAction* action = item(deck, back.Item, QString::fromUtf8(back.Caption));
        action->setCheckable(true);
        backs->addAction(action);
        backItems_.append(action);
    }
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
    connect(modes, &QActionGroup::triggered, this, &TMainForm::One1Click);

    QMenu* help = bar->addMenu(QStringLiteral("&Ajuda"));
    help->setObjectName(QStringLiteral("Help1"));
    help->menuAction()->setObjectName(QStringLiteral("Help1"));
    connect(item(help, "QuickHelp1", QStringLiteral("&Como Funciona"), Qt::Key_F1),
            &QAction::triggered, this, &TMainForm::QuickHelp1Click);
    separator(help, "N4");
    connect(item(help, "About1", QStringLiteral("&Acerca...")), &QAction::triggered, this,
            &TMainForm::About1Click);
}

void TMainForm::FormCreate() {
    RunShowingErrors(this, [this] { settings_->Load(); });
    Sound1->setChecked(settings_->Record().SoundOn);

    if (!random_) random_ = std::make_unique<MersenneRandom>(ClockSeed());
    engine_ = std::make_unique<GameEngine>(*this, *random_);

    CellBitmap.emplace();

    engine_->SetPlayers(1);
    ShowPanel(Panel::MultiPanel, false);
    ShowPanel(Panel::PausePanel, false);

    MalhaClick(backItems_.at(static_cast<int>(BackForStoredName(settings_->Record().DeckName))));

    New1Click();

    // The open itself waits for the first frame and then runs off this thread, so neither the
    // frame nor the window's thread waits for the SoundFont; the tune starts, or the open's
    // failure shows, as soon as it is done. A window that is never shown opens it all the same.
    RunShowingErrors(this, [this] { sound_->StartMusic(settings_->Directory()); });
    QTimer::singleShot(kMusicOpenAtTheLatestMs, this, &TMainForm::BeginMusicOpen);
}

void TMainForm::BeginMusicOpen() {
    sound_->BeginOpen([this] {
        QMetaObject::invokeMethod(this, &TMainForm::MusicOpened, Qt::QueuedConnection);
    });
}

void TMainForm::SettleMusic(bool soundOn) {
    if (sound_->OpenPending()) RunShowingErrors(this, [&] { sound_->FinishOpen(soundOn); });
}

void TMainForm::MusicOpened() { SettleMusic(SoundOn()); }

void TMainForm::FormClose() {
    if (closed_) return;
    closed_ = true;
    CellBitmap.reset();
    SaveSettings();
    SettleMusic(false);
    RunShowingErrors(this, [this] { sound_->CloseMusic(); });
}

void TMainForm::SaveSettings() {
    settings_->Record().SoundOn = SoundOn();
    RunShowingErrors(this, [this] { settings_->Save(); });
}

void TMainForm::CreateDialogs() {
    // Made on first use rather than here: most runs never open most of them, and building them
    // all held up the first frame.
    dialogsAllowed_ = true;
    records_->CreateDialogs();
}

QString TMainForm::DeckName() const { return settings_->Record().DeckName; }

void TMainForm::showEvent(QShowEvent* event) {
    if (!shownOnce_) {
        shownOnce_ = true;
        CentreOnScreen(*this);
    }
    QMainWindow::showEvent(event);
}

void TMainForm::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    if (!paintedOnce_) {
        paintedOnce_ = true;
        // The whole window is painted in this pass; a zero timer fires once it is on screen.
        QTimer::singleShot(0, this, &TMainForm::BeginMusicOpen);
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

// ---- Commands ----

void TMainForm::New1Click() { engine_->NewGame(); }

void TMainForm::Pause1Click() { engine_->TogglePause(); }

void TMainForm::ShowAllCards1Click() { engine_->ShowAllCards(); }

void TMainForm::BestPlayers1Click() { records_->ShowBestPlayers(); }

void TMainForm::Exit1Click() { close(); }

void TMainForm::Sound1Click() {
    // The check has already flipped when the command arrives, and stays flipped even when
    // there is no tune to play or stop. The error is shown here rather than left to unwind
    // through QAction::activate, which frees nothing on the way. An open still on its way is
    // first completed as the switch stood before this click.
    SettleMusic(!SoundOn());
    RunShowingErrors(this, [this] { sound_->SwitchMusic(SoundOn()); });
}

void TMainForm::MalhaClick(QAction* item) {
    const int row = backItems_.indexOf(item);
    if (row >= 0) {
        const CardBack& back = kCardBacks.at(static_cast<std::size_t>(row));
        backBitmapName_ = QLatin1String(back.Picture);
        settings_->Record().DeckName = QLatin1String(back.StoredName);
        item->setChecked(true);
    }
    RedrawBoard();
}

void TMainForm::One1Click(QAction* item) {
    // The menu moved the radio mark already; the mode changes only if the player agrees.
    CheckPlayersCommand(engine_->State().Players == 2 ? PlayersCommand::Two1
                                                      : PlayersCommand::One1);
    engine_->SelectPlayers(item == Two1 ? 2 : 1);
}

void TMainForm::QuickHelp1Click() {
    if (!QHelpForm && dialogsAllowed_) QHelpForm = new TQHelpForm(this);
    if (QHelpForm) QHelpForm->exec();
}

void TMainForm::About1Click() {
    if (!Acerca && dialogsAllowed_) Acerca = new TAcerca(this);
    if (Acerca) Acerca->exec();
}

void TMainForm::Timer1Timer() { engine_->ClockTick(); }

void TMainForm::Timer2Timer() { sound_->KeepMusicGoing(SoundOn()); }

// ---- The board ----

void TMainForm::DrawGrid1DrawCell(QPainter& painter, int col, int row, const QRect& cell) {
    // Nothing can be painted before the bitmap exists and a back is chosen, or after close.
    if (!CellBitmap || !engine_ || backBitmapName_.isEmpty()) return;
    *CellBitmap = PictureCatalogue::Lookup(CellPictureName(engine_->CellFace(col, row),
                                                           backBitmapName_));
    if (CellBitmap->isNull()) return;
    painter.drawImage(cell.topLeft(), *CellBitmap);
}

void TMainForm::DrawGrid1MouseUp(MouseButton button, std::optional<Cell> cell) {
    engine_->BoardRelease(button, cell);
}

// ---- GameView ----

QLabel* TMainForm::LabelFor(StatusText target) const {
    switch (target) {
    case StatusText::TimeLabel: return TimeLabel;
    case StatusText::ShotsLabel: return ShotsLabel;
    case StatusText::ScoreLabel: return ScoreLabel;
    case StatusText::ImaginesLabel: return ImaginesLabel;
    case StatusText::lbPlayer1: return lbPlayer1;
    case StatusText::lbPlayer2: return lbPlayer2;
    }
    return TimeLabel;
}

QProgressBar* TMainForm::BarFor(ProgressBar bar) const {
    switch (bar) {
    case ProgressBar::ProgBar: return ProgBar;
    case ProgressBar::ProgBar1: return ProgBar1;
    case ProgressBar::ProgBar2: return ProgBar2;
    }
    return ProgBar;
}

void TMainForm::SetStatusText(StatusText target, const std::string& text) {
    QLabel* label = LabelFor(target);
    QString shown = QString::fromStdString(text);
    if (target == StatusText::lbPlayer1 || target == StatusText::lbPlayer2) {
        // A long name would run under the progress bar and take the pair count with it.
        const QString whole = shown;
        shown = FitPlayerLabel(whole, label->fontMetrics(), kPlayerLabelRoom);
        label->setToolTip(shown == whole ? QString() : whole);
    }
    label->setText(shown);
    label->adjustSize();
}

void TMainForm::MarkPlayer(PlayerLabel which, bool current) {
    QLabel* label = which == PlayerLabel::lbPlayer1 ? lbPlayer1 : lbPlayer2;
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window,
                     current ? kCurrentPlayer : this->palette().color(QPalette::Button));
    label->setPalette(palette);
}

void TMainForm::ResetProgress(ProgressBar bar) {
    QProgressBar* target = BarFor(bar);
    target->setValue(target->minimum());
}

void TMainForm::StepProgress(ProgressBar bar) { ::StepProgress(*BarFor(bar), StepOf(bar)); }

void TMainForm::EnablePauseCommand(bool enabled) { Pause1->setEnabled(enabled); }

void TMainForm::CheckPauseCommand(bool checked) { Pause1->setChecked(checked); }

void TMainForm::ShowPanel(Panel panel, bool visible) {
    (panel == Panel::PausePanel ? PausePanel : MultiPanel)->setVisible(visible);
}

void TMainForm::CheckPlayersCommand(PlayersCommand command) {
    (command == PlayersCommand::One1 ? One1 : Two1)->setChecked(true);
}

void TMainForm::SetClockRunning(bool running) {
    if (running) {
        Timer1->start();
    } else {
        Timer1->stop();
    }
}

void TMainForm::RedrawBoard() { DrawGrid1->update(); }

bool TMainForm::SoundOn() const { return Sound1->isChecked(); }

void TMainForm::PlaySound(Sound sound) { sound_->PlayEffect(sound); }

void TMainForm::ShowMessage(const std::string& text) {
    CentredMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quelvara"),
                          QString::fromStdString(text), QMessageBox::Ok, this);
    box.exec();
}

bool TMainForm::AskYesNo(const std::string& question) {
    CentredMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quelvara"),
                          QString::fromStdString(question), QMessageBox::Yes | QMessageBox::No,
                          this);
    return box.exec() == QMessageBox::Yes;
}

std::optional<PlayerNames> TMainForm::AskPlayerNames() { return records_->AskPlayerNames(); }

void TMainForm::OfferBestEntry(const FinalResult& result) { records_->OfferBestEntry(result); }

void TMainForm::ShowRanking(const RankingEntry& player1, const RankingEntry& player2) {
    records_->ShowRanking(player1, player2);
}
