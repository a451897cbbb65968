// The main window: its start and close sequences and the handlers of its commands, timers and
// board. The controls and menu are built in MainWindowLayout.cpp; the engine's effects on them
// are carried out in MainWindowView.cpp.
#include "MainWindow.h"

#include <QCloseEvent>
#include <QPainter>
#include <QTimer>
#include <cstdio>

#include "AboutBox.h"
#include "BevelPanel.h"
#include "CardBacks.h"
#include "CellPictureName.h"
#include "Centring.h"
#include "ClockSeed.h"
#include "ErrorBox.h"
#include "ErrorText.h"
#include "GameClock.h"
#include "PictureCatalogue.h"
#include "QuickHelpDialog.h"
#include "RecordsDoor.h"
#include "SettingsDoor.h"
#include "SoundDoor.h"
#include "SteadyTimer.h"

namespace {
// The tune's open waits for the first frame, or this long for a window not shown yet.
constexpr int kMusicOpenAtTheLatestMs = 250;
}  // namespace

MainWindow::MainWindow(std::unique_ptr<RandomSource> random)
    : MainWindow(std::move(random), std::make_unique<SoundDoor>()) {}

MainWindow::MainWindow(std::unique_ptr<RandomSource> random, std::unique_ptr<SoundDoor> sound)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      random_(std::move(random)),
      settings_(std::make_unique<SettingsDoor>()),
      sound_(std::move(sound)),
      records_(std::make_unique<RecordsDoor>(
          *settings_, *sound_, [this] { return SoundOn(); }, [this] { return DialogsAllowed(); },
          *this)) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Quelvara"));
    setWindowIcon(PictureCatalogue::ProgramIcon());
    BuildLayout();

    // A box of the start sequence runs an event loop of its own: a tick reaching the clock
    // then would find no engine yet, so the clock is held until the sequence is over.
    clock_ = new GameClock(this);
    tuneCheck_ = new SteadyTimer(1000, this);
    connect(clock_, &GameClock::timeout, this, &MainWindow::CountSecond);
    connect(tuneCheck_, &SteadyTimer::timeout, this, &MainWindow::KeepTunePlaying);
    tuneCheck_->start();

    // The effects come with the window, before its start sequence.
    RunStep([this] { sound_->LoadEffects(); });
    StartRun();
    clock_->Release();
}

MainWindow::~MainWindow() = default;

void MainWindow::StartRun() {
    // A settings file that cannot be made or read leaves the defaults; the game goes on with them.
    RunStep([this] { settings_->Load(); });
    soundItem_->setChecked(settings_->Record().SoundOn);

    if (!random_) random_ = std::make_unique<MersenneRandom>(ClockSeed());
    engine_ = std::make_unique<GameEngine>(*this, *random_);

    Reach(Moment::Dealt);

    engine_->SetPlayers(1);
    twoPlayerPanel_->setVisible(false);
    pausePanel_->setVisible(false);

    ChooseCardBack(
        backItems_.at(static_cast<int>(BackForStoredName(settings_->Record().DeckName))));

    NewGame();

    // The open itself waits for the first frame and then runs off this thread, so neither the
    // frame nor the window's thread waits for the SoundFont; the tune starts, or the open's
    // failure shows, as soon as it is done. A window that is never shown opens it all the same.
    RunStep([this] { sound_->StartMusic(settings_->Directory()); });
    QTimer::singleShot(kMusicOpenAtTheLatestMs, this, &MainWindow::BeginMusicOpen);
}

void MainWindow::BeginMusicOpen() {
    sound_->BeginOpen([this] {
        QMetaObject::invokeMethod(this, &MainWindow::MusicOpened, Qt::QueuedConnection);
    });
}

void MainWindow::SettleMusic(bool soundOn) {
    // Only the start's open is ever pending: its box is one of the start's.
    const bool pending = sound_->OpenPending();
    if (pending) clock_->Hold();
    RunStep([&] { sound_->FinishOpen(soundOn); });
    if (pending) clock_->Release();
}

void MainWindow::MusicOpened() {
    SettleMusic(SoundOn());
}

void MainWindow::EndRun() {
    if (moment_ == Moment::Closed) return;
    Reach(Moment::Closed);
    SaveSettings();
    SettleMusic(false);
    RunStep([this] { sound_->CloseMusic(); });
}

void MainWindow::SaveSettings() {
    politeSaveFailed_ = false;
    try {
        settings_->Save();
    } catch (const std::exception& error) {
        politeSaveFailed_ = endingPolitely_;
        Report(error);
    }
}

void MainWindow::SaveSettingsPolitely() {
    const bool before = endingPolitely_;
    endingPolitely_ = true;
    // The session may end without another word: a result that earned its place goes in with it.
    RunStep([this] { records_->AnswerOpenEntry(); });
    SaveSettings();
    endingPolitely_ = before;
}

void MainWindow::BeginPoliteEnding() {
    if (endingPolitely_) return;
    endingPolitely_ = true;
    RunStep([this] { records_->EndPolitely(); });
}

void MainWindow::EndPolitely() {
    BeginPoliteEnding();
    close();
}

template <typename Step>
void MainWindow::RunStep(Step&& step) {
    try {
        step();
    } catch (const std::exception& error) {
        Report(error);
    }
}

void MainWindow::Report(const std::exception& error) {
    if (!endingPolitely_) {
        ShowErrorBox(error, this);
        return;
    }
    // Nobody is there to answer a box, and a desktop that is ending would wait for it.
    const QString text = ErrorBoxText(QString::fromUtf8(error.what()));
    std::fprintf(stderr, "quelvara: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void MainWindow::Reach(Moment moment) {
    if (moment_ < moment) moment_ = moment;
}

void MainWindow::CreateDialogs() {
    // Made on first use rather than here: most runs never open most of them, and building them
    // all held up the first frame.
    Reach(Moment::DialogsAllowed);
}

QString MainWindow::DeckName() const {
    return settings_->Record().DeckName;
}

void MainWindow::showEvent(QShowEvent* event) {
    if (moment_ < Moment::Shown) {
        Reach(Moment::Shown);
        CentreOnScreen(*this);
    }
    QMainWindow::showEvent(event);
}

void MainWindow::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    if (moment_ < Moment::OnScreen) {
        Reach(Moment::OnScreen);
        // The whole window is painted in this pass; a zero timer fires once it is on screen.
        QTimer::singleShot(0, this, &MainWindow::BeginMusicOpen);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    EndRun();
    event->accept();
}

// ---- Commands ----

void MainWindow::NewGame() {
    engine_->NewGame();
}

void MainWindow::TogglePause() {
    engine_->TogglePause();
}

void MainWindow::ShowAllCards() {
    engine_->ShowAllCards();
}

void MainWindow::ShowBestPlayers() {
    records_->ShowBestPlayers();
}

void MainWindow::ExitGame() {
    close();
}

void MainWindow::ToggleSound() {
    // The setting flips, and the check mark with it, even when there is no tune to play or
    // stop. The error is shown here rather than left to unwind through QAction::activate, which
    // frees nothing on the way. An open still on its way is first completed as the switch stood
    // before this click.
    SettleMusic(SoundOn());
    settings_->Record().SoundOn = !SoundOn();
    soundItem_->setChecked(SoundOn());
    RunStep([this] { sound_->SwitchMusic(SoundOn()); });
}

void MainWindow::ChooseCardBack(QAction* item) {
    const int row = backItems_.indexOf(item);
    if (row >= 0) {
        const CardBack& back = kCardBacks.at(static_cast<std::size_t>(row));
        backBitmapName_ = QLatin1String(back.Picture);
        settings_->Record().DeckName = QLatin1String(back.StoredName);
        item->setChecked(true);
    }
    BoardChanged();
}

void MainWindow::ChoosePlayers(QAction* item) {
    // The menu moved the radio mark already; the mode changes only if the player agrees.
    (engine_->State().Players == 2 ? twoPlayersItem_ : onePlayerItem_)->setChecked(true);
    engine_->SelectPlayers(item == twoPlayersItem_ ? 2 : 1);
}

void MainWindow::ShowQuickHelp() {
    if (!quickHelp_ && DialogsAllowed()) quickHelp_ = new QuickHelpDialog(this);
    if (quickHelp_) quickHelp_->exec();
}

void MainWindow::ShowAbout() {
    if (!aboutBox_ && DialogsAllowed()) aboutBox_ = new AboutBox(this);
    if (aboutBox_) aboutBox_->exec();
}

void MainWindow::CountSecond() {
    engine_->ClockTick();
}

void MainWindow::KeepTunePlaying() {
    sound_->KeepMusicGoing(SoundOn());
}

// ---- The board ----

void MainWindow::PaintCell(QPainter& painter, int col, int row, const QRect& cell) {
    // Nothing is painted before the start has dealt and chosen a back, or after the close.
    if (!CellsPaintable() || !engine_ || backBitmapName_.isEmpty()) return;
    const QImage picture =
        PictureCatalogue::Lookup(CellPictureName(engine_->CellFace(col, row), backBitmapName_));
    if (picture.isNull()) return;
    painter.drawImage(cell.topLeft(), picture);
}

void MainWindow::BoardPressed(MouseButton button) {
    // The release may complete a pair: its sound must not wait for the device to open.
    if (button == MouseButton::Left && SoundOn()) sound_->WarmEffects();
}

void MainWindow::BoardReleased(MouseButton button, std::optional<Cell> cell) {
    engine_->BoardRelease(button, cell);
}
