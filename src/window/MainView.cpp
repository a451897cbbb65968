// The main window's side of GameView: what each of the engine's reports does to the controls,
// in the words the players read.
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>

#include "BevelPanel.h"
#include "BoardGrid.h"
#include "CentredMessageBox.h"
#include "Look.h"
#include "Main.h"
#include "PlayerLabelText.h"
#include "ProgressStep.h"
#include "RecordsLink.h"
#include "SoundLink.h"
#include "SteadyTimer.h"

namespace {
// The players' labels end where their progress bars begin, with a little air between.
constexpr int kAirBeforeBar = 3;
// How far one found pair moves a player's bar, whose range is the whole game's pairs.
constexpr int kPlayerBarStep = 4;

QString Decimal(int32_t value) {
    return QString::number(value);
}

// Sets the minimum as a real value; QProgressBar::reset() would leave the bar with no progress to
// show at all.
void ResetBar(QProgressBar& bar) {
    bar.setValue(bar.minimum());
}
}  // namespace

// The label is resized to its new text, so a longer count isn't clipped at the old width and a
// shorter one leaves no empty strip.
void TMainForm::ShowStatus(QLabel& label, const QString& text) {
    label.setText(text);
    label.adjustSize();
}

void TMainForm::ShowPlayerPairs(int player, const std::string& name, int32_t pairs) {
    QLabel* label = player == 1 ? lbPlayer1 : lbPlayer2;
    const QProgressBar* bar = player == 1 ? ProgBar1 : ProgBar2;
    // A long name would run under the progress bar and take the pair count with it.
    const QString whole = QString::fromStdString(name) + QStringLiteral(": ") + Decimal(pairs);
    // The room runs from the label's left edge to just short of the bar: a label at x 10 and a bar
    // at x 120 give 120 - 10 - 3 = 107 pixels.
    const QString shown =
        FitPlayerLabel(whole, label->fontMetrics(), bar->x() - label->x() - kAirBeforeBar);
    // A shortened name can still be read in full as the tooltip; the empty string clears one left
    // by an earlier, longer text.
    label->setToolTip(shown == whole ? QString() : whole);
    ShowStatus(*label, shown);
}

// Both labels are repainted on every call, so the previous player's highlight goes without anyone
// having to remember whose turn it was.
void TMainForm::MarkTurn(int player) {
    for (QLabel* label : {lbPlayer1, lbPlayer2}) {
        const bool current = label == (player == 1 ? lbPlayer1 : lbPlayer2);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window,
                         current ? Look::kCurrentPlayerFace : Look::FaceColour(*this));
        label->setPalette(palette);
    }
}

// The counters go through the same handlers that update them during play, so their wording can't
// differ between the start and later.
void TMainForm::OnePlayerGameBegun() {
    SecondsChanged(0);
    ShotsChanged(0);
    ScoreChanged(0);
    ShowStatus(*ImaginesLabel, QStringLiteral("Encontradas: 0/%1").arg(kPairs));
    ResetBar(*ProgBar);
}

void TMainForm::TwoPlayerGameBegun() {
    ResetBar(*ProgBar1);
    ResetBar(*ProgBar2);
    MarkTurn(1);
}

void TMainForm::PlayersNamed(const PlayerNames& names) {
    ShowPlayerPairs(1, names[0], 0);
    ShowPlayerPairs(2, names[1], 0);
}

void TMainForm::PlayersChanged(int32_t players) {
    (players == 2 ? Two1 : One1)->setChecked(true);
    MultiPanel->setVisible(players == 2);
}

void TMainForm::SecondsChanged(int32_t seconds) {
    ShowStatus(*TimeLabel, QStringLiteral("Segundos: ") + Decimal(seconds));
}

void TMainForm::ScoreChanged(int32_t score) {
    ShowStatus(*ScoreLabel, QStringLiteral("Score: ") + Decimal(score));
}

void TMainForm::ShotsChanged(int32_t shots) {
    ShowStatus(*ShotsLabel, QStringLiteral("Total Cliques: ") + Decimal(shots));
}

// `found` is the total so far, but the bar moves one step per call: each pair must be reported
// exactly once, or label and bar drift apart.
void TMainForm::PairFound(int32_t found) {
    ShowStatus(*ImaginesLabel,
               QStringLiteral("Encontradas: %1/%2").arg(Decimal(found), Decimal(kPairs)));
    ::StepProgress(*ProgBar, 1);
}

// As in PairFound(), the label takes the total while the bar moves by a fixed step, so three
// reports move it 3 * 4 = 12.
void TMainForm::PairFoundBy(int player, const std::string& name, int32_t pairs) {
    ShowPlayerPairs(player, name, pairs);
    ::StepProgress(*(player == 1 ? ProgBar1 : ProgBar2), kPlayerBarStep);
}

void TMainForm::TurnPassed(int player) {
    MarkTurn(player);
}

void TMainForm::PlayCue(Cue cue) {
    if (SoundOn()) sound_->PlayEffect(cue);
}

void TMainForm::PauseAllowed(bool allowed) {
    Pause1->setEnabled(allowed);
}

void TMainForm::PauseChanged(bool paused) {
    PausePanel->setVisible(paused);
    Pause1->setChecked(paused);
}

void TMainForm::ClockRunning(bool running) {
    clockWanted_ = running;
    ApplyClock();
}

// update() only schedules the repaint, so several changes in one event are drawn together once
// control is back in the event loop.
void TMainForm::BoardChanged() {
    DrawGrid1->update();
}

bool TMainForm::SoundOn() const {
    return Sound1->isChecked();
}

bool TMainForm::ConfirmNewGame() {
    CentredMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quelvara"),
                          QStringLiteral("Um novo jogo será iniciado. Tens a certeza?"),
                          QMessageBox::Yes | QMessageBox::No, this);
    // Blocks until the box is answered; any result but Yes keeps the current game.
    return box.exec() == QMessageBox::Yes;
}

// Gives nothing when the player supplies no names, or while the dialogs may not be made yet.
std::optional<PlayerNames> TMainForm::AskPlayerNames() {
    return records_->AskPlayerNames();
}

// Returns only once the message is closed, so the caller's next step waits for the player.
void TMainForm::OnePlayerGameWon(int32_t score) {
    CentredMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quelvara"),
                          QStringLiteral("Fim do Jogo! Atingiste %1 pontos").arg(Decimal(score)),
                          QMessageBox::Ok, this);
    box.exec();
}

void TMainForm::OfferBestEntry(const FinalResult& result) {
    records_->OfferBestEntry(result);
}

void TMainForm::TwoPlayerGameOver(const RankingEntry& player1, const RankingEntry& player2) {
    records_->ShowRanking(player1, player2);
}
