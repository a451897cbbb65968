// The main window: its start and close sequences and the handlers of its commands, timers and
// board. The controls and menu are built in MainLayout.cpp; the engine's effects on them are
// carried out in MainView.cpp.
#include "Main.h"

#include <QCloseEvent>
#include <QPainter>
#include <QTimer>
#include <cstdio>

#include "BevelPanel.h"
#include "CardBacks.h"
#include "CellPictureName.h"
#include "Centring.h"
#include "ClockSeed.h"
#include "ErrorBox.h"
#include "ErrorText.h"
#include "PictureCatalogue.h"
#include "QHelp.h"
#include "RecordsLink.h"
#include "SettingsLink.h"
#include "SoundLink.h"
#include "SteadyTimer.h"
#include "macerca.h"

namespace {
// The tune's open waits for the first frame, or this long for a window not shown yet.
constexpr int kMusicOpenAtTheLatestMs = 250;
}  // namespace

TMainForm::TMainForm(std::unique_ptr<RandomSource> random, MusicPlayerOptions music,
                     QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      random_(std::move(random)),
      settings_(std::make_unique<SettingsLink>()),
      sound_(std::make_unique<SoundLink>(std::move(music))),
      records_(std::make_unique<RecordsLink>(
          *settings_, *sound_, [this] { return SoundOn(); }, *this)) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Quelvara"));
    setWindowIcon(PictureCatalogue::ProgramIcon());
    BuildLayout();

    // A box of the start sequence runs an event loop of its own: a tick reaching the clock
    // then would find no engine yet, so the clock is held until the sequence is over.
    Timer1 = new SteadyTimer(1000, this);
    Timer2 = new SteadyTimer(1000, this);
    connect(Timer1, &SteadyTimer::timeout, this, &TMainForm::Timer1Timer);
    connect(Timer2, &SteadyTimer::timeout, this, &TMainForm::Timer2Timer);
    clockWanted_ = true;
    HoldClock();
    Timer2->start();

    // The effects come with the window, before its start sequence.
    RunStep([this] { sound_->LoadEffects(); });
    FormCreate();
    ReleaseClock();
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate() {
    // A settings file that cannot be made or read leaves the defaults; the game goes on with them.
    RunStep([this] { settings_->Load(); });
    Sound1->setChecked(settings_->Record().SoundOn);

    if (!random_) random_ = std::make_unique<MersenneRandom>(ClockSeed());
    engine_ = std::make_unique<GameEngine>(*this, *random_);

    CellBitmap.emplace();

    engine_->SetPlayers(1);
    MultiPanel->setVisible(false);
    PausePanel->setVisible(false);

    MalhaClick(backItems_.at(static_cast<int>(BackForStoredName(settings_->Record().DeckName))));

    New1Click();

    // The open itself waits for the first frame and then runs off this thread, so neither the
    // frame nor the window's thread waits for the SoundFont; the tune starts, or the open's
    // failure shows, as soon as it is done. A window that is never shown opens it all the same.
    RunStep([this] { sound_->StartMusic(settings_->Directory()); });
    QTimer::singleShot(kMusicOpenAtTheLatestMs, this, &TMainForm::BeginMusicOpen);
}

void TMainForm::BeginMusicOpen() {
    sound_->BeginOpen(
        [this] { QMetaObject::invokeMethod(this, &TMainForm::MusicOpened, Qt::QueuedConnection); });
}

void TMainForm::SettleMusic(bool soundOn) {
    if (!sound_->OpenPending()) return;
    // Only the start's open is ever pending: its box is one of the start's.
    HoldClock();
    RunStep([&] { sound_->FinishOpen(soundOn); });
    ReleaseClock();
}

void TMainForm::MusicOpened() {
    SettleMusic(SoundOn());
}

void TMainForm::FormClose() {
    if (closed_) return;
    closed_ = true;
    CellBitmap.reset();
    SaveSettings();
    SettleMusic(false);
    RunStep([this] { sound_->CloseMusic(); });
}

void TMainForm::SaveSettings() {
    settings_->Record().SoundOn = SoundOn();
    politeSaveFailed_ = false;
    try {
        settings_->Save();
    } catch (const std::exception& error) {
        politeSaveFailed_ = endingPolitely_;
        Report(error);
    }
}

void TMainForm::SaveSettingsPolitely() {
    const bool before = endingPolitely_;
    endingPolitely_ = true;
    // The session may end without another word: a result that earned its place goes in with it.
    RunStep([this] { records_->AnswerOpenEntry(); });
    SaveSettings();
    endingPolitely_ = before;
}

void TMainForm::BeginPoliteEnding() {
    if (endingPolitely_) return;
    endingPolitely_ = true;
    RunStep([this] { records_->EndPolitely(); });
}

void TMainForm::EndPolitely() {
    BeginPoliteEnding();
    close();
}

template <typename Step>
void TMainForm::RunStep(Step&& step) {
    try {
        step();
    } catch (const std::exception& error) {
        Report(error);
    }
}

void TMainForm::Report(const std::exception& error) {
    if (!endingPolitely_) {
        ShowErrorBox(error, this);
        return;
    }
    // Nobody is there to answer a box, and a desktop that is ending would wait for it.
    const QString text = ErrorBoxText(QString::fromUtf8(error.what()));
    std::fprintf(stderr, "quelvara: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void TMainForm::HoldClock() {
    ++clockHolds_;
    ApplyClock();
}

void TMainForm::ReleaseClock() {
    --clockHolds_;
    ApplyClock();
}

void TMainForm::ApplyClock() {
    if (clockWanted_ && clockHolds_ == 0) {
        Timer1->start();
    } else {
        Timer1->stop();
    }
}

void TMainForm::CreateDialogs() {
    // Made on first use rather than here: most runs never open most of them, and building them
    // all held up the first frame.
    dialogsAllowed_ = true;
    records_->CreateDialogs();
}

QString TMainForm::DeckName() const {
    return settings_->Record().DeckName;
}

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

void TMainForm::New1Click() {
    engine_->NewGame();
}

void TMainForm::Pause1Click() {
    engine_->TogglePause();
}

void TMainForm::ShowAllCards1Click() {
    engine_->ShowAllCards();
}

void TMainForm::BestPlayers1Click() {
    records_->ShowBestPlayers();
}

void TMainForm::Exit1Click() {
    close();
}

void TMainForm::Sound1Click() {
    // The check has already flipped when the command arrives, and stays flipped even when
    // there is no tune to play or stop. The error is shown here rather than left to unwind
    // through QAction::activate, which frees nothing on the way. An open still on its way is
    // first completed as the switch stood before this click.
    SettleMusic(!SoundOn());
    RunStep([this] { sound_->SwitchMusic(SoundOn()); });
}

void TMainForm::MalhaClick(QAction* item) {
    const int row = backItems_.indexOf(item);
    if (row >= 0) {
        const CardBack& back = kCardBacks.at(static_cast<std::size_t>(row));
        backBitmapName_ = QLatin1String(back.Picture);
        settings_->Record().DeckName = QLatin1String(back.StoredName);
        item->setChecked(true);
    }
    BoardChanged();
}

void TMainForm::One1Click(QAction* item) {
    // The menu moved the radio mark already; the mode changes only if the player agrees.
    (engine_->State().Players == 2 ? Two1 : One1)->setChecked(true);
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

void TMainForm::Timer1Timer() {
    engine_->ClockTick();
}

void TMainForm::Timer2Timer() {
    sound_->KeepMusicGoing(SoundOn());
}

// ---- The board ----

void TMainForm::DrawGrid1DrawCell(QPainter& painter, int col, int row, const QRect& cell) {
    // Nothing can be painted before the bitmap exists and a back is chosen, or after close.
    if (!CellBitmap || !engine_ || backBitmapName_.isEmpty()) return;
    *CellBitmap =
        PictureCatalogue::Lookup(CellPictureName(engine_->CellFace(col, row), backBitmapName_));
    if (CellBitmap->isNull()) return;
    painter.drawImage(cell.topLeft(), *CellBitmap);
}

void TMainForm::DrawGrid1MouseDown(MouseButton button) {
    // The release may complete a pair: its sound must not wait for the device to open.
    if (button == MouseButton::Left && SoundOn()) sound_->WarmEffects();
}

void TMainForm::DrawGrid1MouseUp(MouseButton button, std::optional<Cell> cell) {
    engine_->BoardRelease(button, cell);
}
