// Thousands of games of random clicks, menu commands and clock ticks through the engine, with
// the game's invariants checked after every single step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "GameEngine.h"
#include "Invariants.h"
#include "StressView.h"
#include "TestInputs.h"

namespace {

using stress::Consistent;
using stress::FreshDeal;
using stress::PairsFound;

class RandomPlayer {
  public:
    explicit RandomPlayer(uint32_t seed) : random_(seed), deal_(seed + 1), engine_(view_, deal_) {}

    // One step of play; a new deal when the step started one.
    bool Step() {
        const GameState& s = engine_.State();
        // Commands are rare, so that most deals are played to their end.
        if (random_() % 3000 == 0) return Command(random_() % 3);
        const unsigned roll = random_() % 1000;
        if (roll < 1 && !s.ShowingAll)
            engine_.ShowAllCards();
        else if (roll < 10 && view_.pauseEnabled)
            engine_.TogglePause();
        else if (roll < 60 && view_.clockRunning)
            engine_.ClockTick();
        else if (roll < 400)
            engine_.BoardRelease(MouseButton::Right, std::nullopt);
        else if (roll < 410)
            engine_.BoardRelease(MouseButton::Other, RandomCell());
        else if (roll < 420)
            engine_.BoardRelease(MouseButton::Left, std::nullopt);
        else
            engine_.BoardRelease(MouseButton::Left, roll < 700 ? PartnerOrRandom() : RandomCell());
        // Stuck in show-all or over: start again, as a player would.
        if ((s.ShowingAll || PairsFound(s) == kPairs) && roll % 8 == 0) return Command(0);
        return false;
    }
    void Start(int players) {
        engine_.SetPlayers(players);
        engine_.NewGame();
    }

    const GameState& State() const { return engine_.State(); }
    const StressView& View() const { return view_; }

  private:
    // New game, one player, two players; a new deal starts only when the command goes through.
    bool Command(unsigned which) {
        const int playersBefore = engine_.State().Players;
        const bool over = PairsFound(engine_.State()) == kPairs;
        if (which == 0)
            engine_.NewGame();
        else
            engine_.SelectPlayers(which == 1 ? 1 : 2);
        if (which != 0 && engine_.State().Players == playersBefore) return false;
        view_.gameEnds = 0;  // a deal reports no ending, so counting starts over here
        endedBeforeDeal = over;
        return true;
    }
    Cell RandomCell() { return {int(random_() % kColumns), int(random_() % kRows)}; }
    Cell PartnerOrRandom() {
        if (const auto partner = stress::PartnerOfFirstCard(engine_.State())) return *partner;
        return RandomCell();
    }

  public:
    bool endedBeforeDeal = false;  // whether the game the last deal replaced had reached its end

  private:
    std::mt19937 random_;
    StressView view_{random_};
    MersenneRandom deal_;
    GameEngine engine_;
};

TEST(RandomPlay, InvariantsHoldOverThousandsOfGames) {
    const uint32_t seed =
        uint32_t(testkit::EnvOr("QUELVARA_STRESS_SEED", int(std::random_device{}() >> 1)));
    const int games = testkit::EnvOr("QUELVARA_STRESS_GAMES", 10000);
    SCOPED_TRACE("QUELVARA_STRESS_SEED=" + std::to_string(seed));
    RandomPlayer player(seed);
    player.Start(1);
    ASSERT_TRUE(FreshDeal(player.State()));
    int deals = 1, finished = 0, steps = 0;
    while (deals < games) {
        if (player.Step()) {
            finished += player.endedBeforeDeal;
            ++deals;
            ASSERT_TRUE(FreshDeal(player.State())) << "deal " << deals;
        }
        ++steps;
        ASSERT_TRUE(Consistent(player.State(), player.View().gameEnds, player.View().progressSteps))
            << "deal " << deals << " step " << steps;
    }
    testkit::Note("deals", deals);
    testkit::Note("played to the end", finished);
    testkit::Note("steps", steps);
    EXPECT_GT(finished, games / 10) << "too few games reached their end to prove anything";
}

}  // namespace
