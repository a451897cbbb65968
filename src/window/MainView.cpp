// The main window's side of GameView: what each of the engine's effects does to the controls.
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
const QColor kCurrentPlayer(255, 255, 0);
// The players' labels end where their progress bars begin, with a little air between.
constexpr int kAirBeforeBar = 3;

// A step within the bar's range: how far one found pair moves it.
int StepOf(ProgressBar bar) {
    return bar == ProgressBar::ProgBar ? 1 : 4;
}
}  // namespace

QLabel* TMainForm::LabelFor(StatusText target) const {
    switch (target) {
        case StatusText::TimeLabel:
            return TimeLabel;
        case StatusText::ShotsLabel:
            return ShotsLabel;
        case StatusText::ScoreLabel:
            return ScoreLabel;
        case StatusText::ImaginesLabel:
            return ImaginesLabel;
        case StatusText::lbPlayer1:
            return lbPlayer1;
        case StatusText::lbPlayer2:
            return lbPlayer2;
    }
    return TimeLabel;
}

QProgressBar* TMainForm::BarFor(ProgressBar bar) const {
    switch (bar) {
        case ProgressBar::ProgBar:
            return ProgBar;
        case ProgressBar::ProgBar1:
            return ProgBar1;
        case ProgressBar::ProgBar2:
            return ProgBar2;
    }
    return ProgBar;
}

void TMainForm::SetStatusText(StatusText target, const std::string& text) {
    QLabel* label = LabelFor(target);
    QString shown = QString::fromStdString(text);
    if (target == StatusText::lbPlayer1 || target == StatusText::lbPlayer2) {
        // A long name would run under the progress bar and take the pair count with it.
        const QString whole = shown;
        const QProgressBar* bar = target == StatusText::lbPlayer1 ? ProgBar1 : ProgBar2;
        shown = FitPlayerLabel(whole, label->fontMetrics(), bar->x() - label->x() - kAirBeforeBar);
        label->setToolTip(shown == whole ? QString() : whole);
    }
    label->setText(shown);
    label->adjustSize();
}

void TMainForm::MarkPlayer(PlayerLabel which, bool current) {
    QLabel* label = which == PlayerLabel::lbPlayer1 ? lbPlayer1 : lbPlayer2;
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, current ? kCurrentPlayer : Look::FaceColour(*this));
    label->setPalette(palette);
}

void TMainForm::ResetProgress(ProgressBar bar) {
    QProgressBar* target = BarFor(bar);
    target->setValue(target->minimum());
}

void TMainForm::StepProgress(ProgressBar bar) {
    ::StepProgress(*BarFor(bar), StepOf(bar));
}

void TMainForm::EnablePauseCommand(bool enabled) {
    Pause1->setEnabled(enabled);
}

void TMainForm::CheckPauseCommand(bool checked) {
    Pause1->setChecked(checked);
}

void TMainForm::ShowPanel(Panel panel, bool visible) {
    (panel == Panel::PausePanel ? PausePanel : MultiPanel)->setVisible(visible);
}

void TMainForm::CheckPlayersCommand(PlayersCommand command) {
    (command == PlayersCommand::One1 ? One1 : Two1)->setChecked(true);
}

void TMainForm::SetClockRunning(bool running) {
    clockWanted_ = running;
    ApplyClock();
}

void TMainForm::RedrawBoard() {
    DrawGrid1->update();
}

bool TMainForm::SoundOn() const {
    return Sound1->isChecked();
}

void TMainForm::PlaySound(Sound sound) {
    sound_->PlayEffect(sound);
}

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

std::optional<PlayerNames> TMainForm::AskPlayerNames() {
    return records_->AskPlayerNames();
}

void TMainForm::OfferBestEntry(const FinalResult& result) {
    records_->OfferBestEntry(result);
}

void TMainForm::ShowRanking(const RankingEntry& player1, const RankingEntry& player2) {
    records_->ShowRanking(player1, player2);
}
