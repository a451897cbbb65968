// The main window's side of GameView: what each of the engine's reports does to the controls,
// in the words the players read.
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>

#include "BevelPanel.h"
#include "BoardGrid.h"
#include "CentredMessageBox.h"
#include "GameClock.h"
#include "Look.h"
#include "MainWindow.h"
#include "PlayerLabelText.h"
#include "ProgressStep.h"
#include "RecordsDoor.h"
#include "SettingsDoor.h"
#include "SoundDoor.h"

namespace {
// The players' labels end where their progress bars begin, with a little air between.
constexpr int kAirBeforeBar = 3;
// How far one found pair moves a player's bar, whose range is the whole game's pairs.
constexpr int kPlayerBarStep = 4;

// QString::number ignores the locale, so 1234 reads "1234" with no thousands separator.
QString Decimal(int32_t value) {
    return QString::number(value);
}

// Uses the minimum rather than QProgressBar::reset, which would leave the bar without a valid
// value.
void ResetBar(QProgressBar& bar) {
    bar.setValue(bar.minimum());
}
}  // namespace

// The labels sit in no layout, so each must be resized after a change of text; otherwise going
// from 9 to 10 could cut off the last digit.
void MainWindow::ShowStatus(QLabel& label, const QString& text) {
    label.setText(text);
    label.adjustSize();
}

// Writes "name: pairs" for one player. Any number other than 1 means the second player, here and
// in the other methods that take a player.
void MainWindow::ShowPlayerPairs(int player, const std::string& name, int32_t pairs) {
    QLabel* label = player == 1 ? player1Label_ : player2Label_;
    const QProgressBar* bar = player == 1 ? player1Bar_ : player2Bar_;
    // A long name would run under the progress bar and take the pair count with it.
    const QString whole = QString::fromStdString(name) + QStringLiteral(": ") + Decimal(pairs);
    // Label and bar share the panel as parent, so their x values can be subtracted: 93 - 5 - 3
    // leaves 85 pixels for the text.
    const QString shown =
        FitPlayerLabel(whole, label->fontMetrics(), bar->x() - label->x() - kAirBeforeBar);
    // The full text is offered as a tool tip only when it was shortened; the empty string clears
    // one left by an earlier, longer text.
    label->setToolTip(shown == whole ? QString() : whole);
    ShowStatus(*label, shown);
}

// Repaints both labels each time, so the previous player's highlight is removed in the same pass.
// For player 2, the first label gets the face colour back and the second the highlight.
void MainWindow::MarkTurn(int player) {
    for (QLabel* label : {player1Label_, player2Label_}) {
        const bool current = label == (player == 1 ? player1Label_ : player2Label_);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window,
                         current ? Look::kCurrentPlayerFace : Look::FaceColour(*this));
        label->setPalette(palette);
    }
}

// Writes each one-player status afresh, because the labels and bar still hold the last game's
// values.
void MainWindow::OnePlayerGameBegun() {
    SecondsChanged(0);
    ShotsChanged(0);
    ScoreChanged(0);
    ShowStatus(*foundLabel_, QStringLiteral("Encontradas: 0/%1").arg(kPairs));
    ResetBar(*foundBar_);
}

// Clears the bars and gives player 1 the turn, but leaves the label texts alone; PlayersNamed
// writes those.
void MainWindow::TwoPlayerGameBegun() {
    ResetBar(*player1Bar_);
    ResetBar(*player2Bar_);
    MarkTurn(1);
}

void MainWindow::PlayersNamed(const PlayerNames& names) {
    ShowPlayerPairs(1, names[0], 0);
    ShowPlayerPairs(2, names[1], 0);
}

// Checking one item unchecks the other through their exclusive group. setChecked does not emit
// triggered, so this report does not come back as a menu choice in ChoosePlayers.
void MainWindow::PlayersChanged(int32_t players) {
    (players == 2 ? twoPlayersItem_ : onePlayerItem_)->setChecked(true);
    twoPlayerPanel_->setVisible(players == 2);
}

void MainWindow::SecondsChanged(int32_t seconds) {
    ShowStatus(*secondsLabel_, QStringLiteral("Segundos: ") + Decimal(seconds));
}

void MainWindow::ScoreChanged(int32_t score) {
    ShowStatus(*scoreLabel_, QStringLiteral("Score: ") + Decimal(score));
}

void MainWindow::ShotsChanged(int32_t shots) {
    ShowStatus(*shotsLabel_, QStringLiteral("Total Cliques: ") + Decimal(shots));
}

// The label takes the running total while the bar just moves one step, so the two agree only if
// each pair is reported exactly once.
void MainWindow::PairFound(int32_t found) {
    ShowStatus(*foundLabel_,
               QStringLiteral("Encontradas: %1/%2").arg(Decimal(found), Decimal(kPairs)));
    ::StepProgress(*foundBar_, 1);
}

// Here too pairs is the player's total and the bar moves by a fixed step: after 3 pairs it should
// stand at 12 of 100.
void MainWindow::PairFoundBy(int player, const std::string& name, int32_t pairs) {
    ShowPlayerPairs(player, name, pairs);
    ::StepProgress(*(player == 1 ? player1Bar_ : player2Bar_), kPlayerBarStep);
}

void MainWindow::TurnPassed(int player) {
    MarkTurn(player);
}

// The setting is read for each cue, so switching sound off silences the next one.
void MainWindow::PlayCue(Cue cue) {
    if (SoundOn()) sound_->PlayEffect(cue);
}

// Disabling the action also disables its F5 shortcut.
void MainWindow::PauseAllowed(bool allowed) {
    pauseItem_->setEnabled(allowed);
}

// Setting the mark emits no triggered signal, so TogglePause is not run a second time.
void MainWindow::PauseChanged(bool paused) {
    pausePanel_->setVisible(paused);
    pauseItem_->setChecked(paused);
}

void MainWindow::ClockRunning(bool running) {
    clock_->SetWanted(running);
}

// update only schedules a repaint, so several changes in a row can be drawn together.
void MainWindow::BoardChanged() {
    board_->update();
}

bool MainWindow::SoundOn() const {
    return settings_->Record().SoundOn;
}

// Blocks in the box's own event loop until it is answered; any result but Yes keeps the current
// game.
bool MainWindow::ConfirmNewGame() {
    CentredMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quelvara"),
                          QStringLiteral("Um novo jogo será iniciado. Tens a certeza?"),
                          QMessageBox::Yes | QMessageBox::No, this);
    return box.exec() == QMessageBox::Yes;
}

// Empty when no names were given or when the dialogs are not allowed yet; the caller must handle
// both alike.
std::optional<PlayerNames> MainWindow::AskPlayerNames() {
    return records_->AskPlayerNames();
}

// Returns only once the box is closed, so whatever the caller does next waits for the player.
void MainWindow::OnePlayerGameWon(int32_t score) {
    CentredMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quelvara"),
                          QStringLiteral("Fim do Jogo! Atingiste %1 pontos").arg(Decimal(score)),
                          QMessageBox::Ok, this);
    box.exec();
}

void MainWindow::OfferBestEntry(const FinalResult& result) {
    records_->OfferBestEntry(result);
}

void MainWindow::TwoPlayerGameOver(const RankingEntry& player1, const RankingEntry& player2) {
    records_->ShowRanking(player1, player2);
}
