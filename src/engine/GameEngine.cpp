// The rules of the game, run against the GameState and reported through GameView.
#include "GameEngine.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <vector>

#include "Score.h"

// Runs each turn as a small state machine over WaitingFirst and Accepting. A left release goes
// through BoardRelease to TurnCard, which takes a first card, then a second that blocks further
// turning. A match is scored at once, but the pair stays on the board until a right release
// reaches EndAttempt, which counts the shot or passes the turn, turns both cards down and removes
// a match. The last pair skips that step, as EndGame removes it itself. NewGame has to come before
// play, since it fills the board and sets Accepting.
void GameEngine::NewGame() {
    if (state_.Players == 1) ResetOnePlayerStrip();
    if (state_.Players == 2) ResetTwoPlayerStrip();

    state_.WaitingFirst = true;
    state_.ShowingAll = false;
    state_.Accepting = true;

    state_.Paused = false;
    view_.PauseChanged(false);

    for (int c = 0; c < kColumns; ++c) {
        state_.Present[c].fill(true);
        state_.FaceUp[c].fill(false);
    }
    // Every cell shows a back now, so the old pictures are never seen.
    view_.BoardChanged();
    Deal();
}

void GameEngine::ResetOnePlayerStrip() {
    state_.Seconds = state_.Shots = state_.Found = state_.Score = 0;
    view_.OnePlayerGameBegun();
    view_.PauseAllowed(true);
    SetClock(true);
}

void GameEngine::ResetTwoPlayerStrip() {
    view_.PauseAllowed(false);
    state_.CurrentPlayer = 1;
    state_.PlayerPairs = {0, 0};
    view_.TwoPlayerGameBegun();
    if (auto names = view_.AskPlayerNames()) state_.PlayerName = *names;
    view_.PlayersNamed(state_.PlayerName);
}

void GameEngine::Deal() {
    std::vector<int32_t> chosen;
    chosen.reserve(kPairs);
    // Draws again on a repeat, so the 48 pictures differ. The loop can end only because kPairs
    // (48) does not exceed kPictureCount (75).
    while (static_cast<int>(chosen.size()) < kPairs) {
        const int32_t n = random_.Next(kPictureCount) + 1;
        if (std::find(chosen.begin(), chosen.end(), n) == chosen.end()) chosen.push_back(n);
    }

    std::vector<int32_t> deck = chosen;
    deck.insert(deck.end(), chosen.begin(), chosen.end());

    // Fills column by column: t = 17 is column 2, row 1. Each drawn card leaves the deck, so the
    // 96 cells use up both copies of every chosen picture.
    for (int t = 0; t < kCells; ++t) {
        const int32_t r = random_.Next(static_cast<int32_t>(deck.size()));
        assert(r >= 0 && r < static_cast<int32_t>(deck.size()));
        state_.Cards[t / kRows][t % kRows] = deck[r];
        deck.erase(deck.begin() + r);
    }
}

Face GameEngine::CellFace(int col, int row) const {
    // Tested first, so while paused even emptied cells show a back.
    if (state_.Paused) return {Face::Kind::Back, 0};
    if (!state_.Present[col][row]) return {Face::Kind::Empty, 0};
    if (state_.FaceUp[col][row]) return {Face::Kind::Picture, state_.Cards[col][row]};
    return {Face::Kind::Back, 0};
}

void GameEngine::BoardRelease(MouseButton button, std::optional<Cell> cell) {
    if (state_.Paused) return;

    if (button == MouseButton::Left) {
        if (cell && state_.Present[cell->col][cell->row] && state_.Accepting) TurnCard(*cell);
    } else if (button == MouseButton::Right) {
        // WaitingFirst with Accepting false means a second card has been turned. Show-all can
        // leave the same flags with no attempt to end, hence the third test.
        if (state_.WaitingFirst && !state_.Accepting && !state_.ShowingAll) EndAttempt();
    }
    view_.BoardChanged();
}

void GameEngine::TurnCard(Cell cell) {
    state_.FaceUp[cell.col][cell.row] = true;
    // Clicking the first card again just takes it as the first once more, so a card cannot match
    // itself.
    const bool onFirstCard = cell.col == state_.FirstCol && cell.row == state_.FirstRow;
    if (state_.WaitingFirst || onFirstCard) {
        state_.FirstImage = state_.Cards[cell.col][cell.row];
        state_.FirstCol = cell.col;
        state_.FirstRow = cell.row;
        state_.WaitingFirst = false;
        return;
    }

    state_.Accepting = false;
    state_.SecondCol = cell.col;
    state_.SecondRow = cell.row;
    state_.WaitingFirst = true;
    // A miss leaves both cards face up and Accepting false until the right release.
    if (state_.Cards[cell.col][cell.row] != state_.FirstImage) return;
    if (state_.Players == 1) {
        MatchOnePlayer();
    } else {
        MatchTwoPlayers();
    }
}

void GameEngine::EndAttempt() {
    state_.Accepting = true;
    if (state_.Players == 1) {
        ++state_.Shots;
        view_.ShotsChanged(state_.Shots);
    } else {
        // After a miss, player 2 steps to 3 and wraps to 1. After a match by player 2 the number
        // was lowered to 1, so it steps back to 2.
        if (++state_.CurrentPlayer > state_.Players) state_.CurrentPlayer = 1;
        view_.TurnPassed(state_.CurrentPlayer);
    }
    state_.FaceUp[state_.FirstCol][state_.FirstRow] = false;
    state_.FaceUp[state_.SecondCol][state_.SecondRow] = false;
    if (state_.Cards[state_.FirstCol][state_.FirstRow] ==
        state_.Cards[state_.SecondCol][state_.SecondRow]) {
        RemovePair();
    }
}

void GameEngine::MatchOnePlayer() {
    ++state_.Found;
    view_.PairFound(state_.Found);
    if (ChimeUnlessLast(state_.Found)) return;

    EndGame([this] {
        // The last pair does not pass through EndAttempt, so its shot is counted here, before the
        // score is formed from it.
        ++state_.Shots;
        view_.ShotsChanged(state_.Shots);
        SetClock(false);
        state_.Score = FinalScore(state_.Seconds, state_.Shots);
        view_.ScoreChanged(state_.Score);
        view_.OnePlayerGameWon(state_.Score);
    });
    view_.OfferBestEntry({state_.Score, state_.Seconds, state_.Shots});
}

void GameEngine::MatchTwoPlayers() {
    const int p = state_.CurrentPlayer;
    int32_t& pairs = state_.PlayerPairs[p - 1];
    ++pairs;
    view_.PairFoundBy(p, state_.PlayerName[p - 1], pairs);
    // The advance at the next right click gives the finder the turn again.
    --state_.CurrentPlayer;

    if (ChimeUnlessLast(state_.PlayerPairs[0] + state_.PlayerPairs[1])) return;

    EndGame([this] {
        view_.TwoPlayerGameOver({state_.PlayerName[0], state_.PlayerPairs[0]},
                                {state_.PlayerName[1], state_.PlayerPairs[1]});
    });
}

bool GameEngine::ChimeUnlessLast(int32_t pairsFound) {
    if (pairsFound >= kPairs) return false;
    view_.PlayCue(Cue::PairFound);
    return true;
}

void GameEngine::EndGame(const std::function<void()>& announce) {
    // The end's dialogs paint the board from their own event loops: let them find the card
    // that completed the last pair face up.
    view_.BoardChanged();
    view_.PauseAllowed(false);
    view_.PlayCue(Cue::GameWon);
    // With Accepting true, a right release during the announcement cannot reach EndAttempt and
    // count the last shot twice.
    state_.Accepting = true;
    announce();
    RemovePair();
    // Under one player's entry dialog and table the board is already empty, and stays so when
    // the entry fails on a stored score that is no number.
    view_.BoardChanged();
}

void GameEngine::RemovePair() {
    state_.Present[state_.FirstCol][state_.FirstRow] = false;
    state_.Present[state_.SecondCol][state_.SecondRow] = false;
}

void GameEngine::TogglePause() {
    state_.Paused = !state_.Paused;
    view_.PauseChanged(state_.Paused);
    SetClock(!state_.Paused);
    view_.BoardChanged();
}

void GameEngine::ShowAllCards() {
    for (int c = 0; c < kColumns; ++c) state_.FaceUp[c].fill(true);
    view_.PauseAllowed(false);
    SetClock(false);
    // Accepting blocks left releases and ShowingAll blocks right ones, so the cards stay up until
    // NewGame resets both.
    state_.Accepting = false;
    state_.ShowingAll = true;
    view_.BoardChanged();
}

void GameEngine::SelectPlayers(int32_t count) {
    if (state_.Players == count) return;
    // A refusal leaves the mode and the game under way untouched.
    if (!view_.ConfirmNewGame()) return;
    state_.Players = count;
    view_.PlayersChanged(count);
    NewGame();
}

void GameEngine::ClockTick() {
    ++state_.Seconds;
    // Seconds is at least 1 by now, but while Shots is 0 the old score comes back unchanged.
    state_.Score = RunningScore(state_.Found, state_.Seconds, state_.Shots, state_.Score);
    view_.SecondsChanged(state_.Seconds);
    view_.ScoreChanged(state_.Score);
}

void GameEngine::SetClock(bool running) {
    state_.ClockRunning = running;
    view_.ClockRunning(running);
}
