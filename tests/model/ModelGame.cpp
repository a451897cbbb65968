// The model's game: the deal, the turns, pause, show-all, the clock and the score, the ends.
#include <algorithm>

#include "SessionModel.h"

namespace {

// Plays the memory game as plain state, with the windows' answers arriving through callbacks.
// NewGame clears the counters and has ResetBoard deal; Release then sends a left click to TurnCard
// and a right click to EndAttempt, which closes the two-card attempt. A matching pair is counted
// by MatchOne or MatchTwo as its second card turns, but leaves the board later through RemovePair.
// Release decides from waitingFirst_, accepting_ and showingAll_ which click counts, so these must
// change together.
QString Number(qint64 value) {
    return QString::number(value);
}

// A progress bar's step; past the maximum it starts over, keeping what went past.
int Stepped(int value, int step, int maximum) {
    const int next = value + step;
    // With a step of 4 and a maximum of 100, 96 goes to a full 100 and the step after that to 4.
    return next <= maximum ? next : next % maximum;
}

}  // namespace

void SessionModel::NewGame(const std::function<void()>& then) {
    if (players_ == 1) {
        seconds_ = shots_ = found_ = score_ = 0;
        time_ = QStringLiteral("Segundos: 0");
        shotsText_ = QStringLiteral("Total Cliques: 0");
        scoreText_ = QStringLiteral("Score: 0");
        foundText_ = QStringLiteral("Encontradas: 0/48");
        bar_ = 0;
        pauseEnabled_ = true;
        clockRunning_ = true;
        ResetBoard();
        if (then) then();
        return;
    }
    pauseEnabled_ = false;
    current_ = 1;
    pairs_ = {0, 0};
    bar1_ = bar2_ = 0;
    turnMark_ = 1;
    Seen seen{{"window.box1", names1Box_.toStdString()}, {"window.box2", names2Box_.toStdString()}};
    Show("names", seen, [this, then](Answered answer) {
        // The boxes are read when the answer comes; without Accept the earlier names stay, and the
        // cards are dealt either way.
        if (answer == Answered::Accept) names_ = {names1Box_, names2Box_};
        PlayerLabel(1, names_[0], 0);
        PlayerLabel(2, names_[1], 0);
        ResetBoard();
        if (then) then();
    });
}

void SessionModel::ResetBoard() {
    waitingFirst_ = true;
    showingAll_ = false;
    accepting_ = true;
    pauseChecked_ = paused_ = pausePanel_ = false;
    for (auto& column : present_) column.fill(true);
    for (auto& column : faceUp_) column.fill(false);
    Deal();
}

void SessionModel::Deal() {
    std::vector<int> chosen;
    // A repeated number is thrown away but has used a draw, so the count of draws varies between
    // deals.
    while (chosen.size() < kPairs) {
        const int n = draws_.Next(75) + 1;
        if (std::find(chosen.begin(), chosen.end(), n) == chosen.end()) chosen.push_back(n);
    }
    std::vector<int> deck = chosen;
    deck.insert(deck.end(), chosen.begin(), chosen.end());
    for (int t = 0; t < kColumns * kRows; ++t) {
        const int r = draws_.Next(int(deck.size()));
        cards_[t / kRows][t % kRows] = deck[size_t(r)];
        // Erasing keeps the order of the remaining cards, on which the result of each later draw
        // depends.
        deck.erase(deck.begin() + r);
    }
}

void SessionModel::PlayerLabel(int player, const QString& name, int pairs) {
    playerText_[size_t(player - 1)] = name + QStringLiteral(": ") + Number(pairs);
}

void SessionModel::Release(Step::Act button, int col, int row) {
    if (paused_) return;
    if (button == Step::Act::Left) {
        if (present_[col][row] && accepting_) TurnCard(col, row);
    } else if (button == Step::Act::Right) {
        // Holds only with two cards up and the attempt still open; ShowAllCards also clears
        // accepting_, hence the third test.
        if (waitingFirst_ && !accepting_ && !showingAll_) EndAttempt();
    }
}

void SessionModel::TurnCard(int col, int row) {
    faceUp_[col][row] = true;
    // A second click on the first card starts the attempt again; otherwise the card would match
    // itself.
    if (waitingFirst_ || (col == first_.col && row == first_.row)) {
        firstImage_ = cards_[col][row];
        first_ = {col, row};
        waitingFirst_ = false;
        return;
    }
    accepting_ = false;
    second_ = {col, row};
    waitingFirst_ = true;
    // An unequal pair stays face up until the right click.
    if (cards_[col][row] != firstImage_) return;
    if (players_ == 1)
        MatchOne();
    else
        MatchTwo();
}

void SessionModel::EndAttempt() {
    accepting_ = true;
    if (players_ == 1) {
        ++shots_;
        shotsText_ = QStringLiteral("Total Cliques: ") + Number(shots_);
    } else {
        // After a miss, 1 goes to 2 and 2 wraps to 1. After a match MatchTwo has already taken one
        // off, so the same player goes on.
        if (++current_ > players_) current_ = 1;
        turnMark_ = current_;
    }
    faceUp_[first_.col][first_.row] = faceUp_[second_.col][second_.row] = false;
    if (cards_[first_.col][first_.row] == cards_[second_.col][second_.row]) RemovePair();
}

void SessionModel::RemovePair() {
    present_[first_.col][first_.row] = present_[second_.col][second_.row] = false;
}

void SessionModel::MatchOne() {
    ++found_;
    foundText_ = QStringLiteral("Encontradas: %1/48").arg(found_);
    bar_ = Stepped(bar_, 1, kPairs);
    if (found_ < kPairs) return;
    EndOne();
}

void SessionModel::EndOne() {
    pauseEnabled_ = false;
    accepting_ = true;
    // With accepting_ true again no right click can end the last attempt, so it is counted here.
    ++shots_;
    shotsText_ = QStringLiteral("Total Cliques: ") + Number(shots_);
    clockRunning_ = false;
    // The divisor of a game won before its first second counts that second as one.
    score_ = int(20000000LL / (qint64(std::max(seconds_, 1)) * std::max(shots_, 1)));
    scoreText_ = QStringLiteral("Score: ") + Number(score_);
    ShowBox(QStringLiteral("Fim do Jogo! Atingiste %1 pontos").arg(score_), false,
            [this](Answered) {
                RemovePair();
                OfferBestEntry();
            });
}

void SessionModel::MatchTwo() {
    const int p = current_;
    ++pairs_[size_t(p - 1)];
    PlayerLabel(p, names_[size_t(p - 1)], pairs_[size_t(p - 1)]);
    int& bar = p == 1 ? bar1_ : bar2_;
    bar = Stepped(bar, 4, 100);
    // Cancels the step EndAttempt will make; p was taken first because current_ may now be 0.
    --current_;
    if (pairs_[0] + pairs_[1] < kPairs) return;
    EndTwo();
}

void SessionModel::EndTwo() {
    pauseEnabled_ = false;
    accepting_ = true;
    // Player 2 stands above player 1 only with more pairs.
    const bool secondOnTop = pairs_[1] > pairs_[0];
    // A tie, such as 24 to 24, leaves player 1 on top.
    const size_t top = secondOnTop ? 1 : 0, below = 1 - top;
    Seen seen{
        {"window.names", (names_[top] + u'|' + names_[below]).toStdString()},
        {"window.counts", (Number(pairs_[top]) + u'|' + Number(pairs_[below])).toStdString()}};
    Show("ranking", seen, [this](Answered) { RemovePair(); });
}

void SessionModel::TogglePause() {
    // Pausing is closed in a game for two, after a win and once all cards are shown.
    if (!pauseEnabled_) return;
    paused_ = !paused_;
    pausePanel_ = paused_;
    clockRunning_ = !paused_;
    pauseChecked_ = paused_;
}

void SessionModel::ShowAllCards() {
    for (auto& column : faceUp_) column.fill(true);
    pauseEnabled_ = false;
    clockRunning_ = false;
    accepting_ = false;
    showingAll_ = true;
}

void SessionModel::SelectPlayers(int count) {
    if (players_ == count) return;
    ShowBox(QStringLiteral("Um novo jogo será iniciado. Tens a certeza?"), true,
            [this, count](Answered answer) {
                if (answer != Answered::Accept) return;
                // Set before NewGame, which chooses its branch by it; any answer but Accept keeps
                // the old count and game.
                players_ = count;
                multiPanel_ = count == 2;
                NewGame({});
            });
}

void SessionModel::Second() {
    if (!ClockRunning()) return;
    ++seconds_;
    // Until the first attempt ends the divisor would be 0, so the score stays as it is. With 10
    // pairs, 50 seconds and 20 attempts it is 4000000 / 1000 = 4000.
    if (seconds_ != 0 && shots_ != 0)
        score_ = int(qint64(found_) * 400000 / (qint64(seconds_) * shots_));
    time_ = QStringLiteral("Segundos: ") + Number(seconds_);
    scoreText_ = QStringLiteral("Score: ") + Number(score_);
}

// Deal puts each image in the deck twice, so leaving out the first card itself leaves at most one
// cell.
std::optional<SessionModel::Cell> SessionModel::PartnerOfFirst() const {
    if (!OneCardUp()) return std::nullopt;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            if (present_[c][r] && cards_[c][r] == firstImage_ &&
                !(c == first_.col && r == first_.row))
                return Cell{c, r};
    return std::nullopt;
}

std::vector<SessionModel::Cell> SessionModel::PresentCells() const {
    std::vector<Cell> cells;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            if (present_[c][r]) cells.push_back({c, r});
    return cells;
}
