// A GameView for random play: answers at random and counts what the invariants need.
#pragma once

#include <optional>
#include <random>
#include <string>

#include "GameView.h"

class StressView final : public GameView {
  public:
    // The generator is shared with the caller, not copied, so answers and moves draw on one
    // sequence and a seed replays both. It must outlive the view.
    explicit StressView(std::mt19937& random) : random_(random) {}

    // These two keep the last value reported, so a driver can limit itself to moves that are
    // allowed at that moment.
    bool pauseEnabled = false;
    bool clockRunning = false;
    int gameEnds = 0;  // end-of-game messages and rankings since the last deal
    int progressSteps = 0;

    // Either kind of game restarts the progress count, but gameEnds is left alone: whoever drives
    // the view has to zero it at each new deal.
    void OnePlayerGameBegun() override { progressSteps = 0; }
    void TwoPlayerGameBegun() override { progressSteps = 0; }
    void PlayersNamed(const PlayerNames&) override {}
    void PlayersChanged(int32_t) override {}
    void SecondsChanged(int32_t) override {}
    void ScoreChanged(int32_t) override {}
    void ShotsChanged(int32_t) override {}
    // Both forms of the report add one step, so the count can be compared with the pairs found
    // whatever the number of players.
    void PairFound(int32_t) override { ++progressSteps; }
    void PairFoundBy(int, const std::string&, int32_t) override { ++progressSteps; }
    void TurnPassed(int) override {}
    void PlayCue(Cue) override {}
    void PauseAllowed(bool allowed) override { pauseEnabled = allowed; }
    void PauseChanged(bool) override {}
    void ClockRunning(bool running) override { clockRunning = running; }
    void BoardChanged() override {}
    bool ConfirmNewGame() override { return Chance(70); }
    std::optional<PlayerNames> AskPlayerNames() override {
        // One time in five the names are refused, as when a player cancels the dialog.
        if (Chance(20)) return std::nullopt;
        return PlayerNames{"Ana " + std::to_string(random_() % 100), "Rui"};
    }
    void OnePlayerGameWon(int32_t) override { ++gameEnds; }
    // Not counted: the win itself already is, and a second count would make one ending look like
    // two.
    void OfferBestEntry(const FinalResult&) override {}
    void TwoPlayerGameOver(const RankingEntry&, const RankingEntry&) override { ++gameEnds; }

  private:
    // The remainder runs from 0 to 99, so 70 is true for 0 to 69, 0 never and 100 always.
    bool Chance(unsigned percent) { return random_() % 100 < percent; }
    std::mt19937& random_;
};
