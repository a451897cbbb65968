// The one-player clock and the running and final scores.
#include <algorithm>

#include "GameFixture.h"
#include "Score.h"

struct ScoreCase {
    const char* name;
    int32_t found, seconds, shots, previous, expected;
};

class RunningScoreCases : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(RunningScoreCases, Figure) {
    const auto& c = GetParam();
    EXPECT_EQ(RunningScore(c.found, c.seconds, c.shots, c.previous), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunningScoreCases,
    ::testing::Values(ScoreCase{"one_pair_two_shots_ten_seconds", 1, 10, 2, 0, 20000},
                      ScoreCase{"no_pair_yet", 0, 4, 3, 77, 0},
                      ScoreCase{"no_attempt_keeps_previous", 0, 5, 0, 123, 123},
                      ScoreCase{"truncates", 1, 3, 7, 0, 19047},
                      ScoreCase{"divisor_beyond_32_bits", 48, 65536, 65537, 5, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FinalScore, Figures) {
    EXPECT_EQ(FinalScore(300, 60), 1111);
    EXPECT_EQ(FinalScore(100, 48), 4166);
    EXPECT_EQ(FinalScore(1, 48), 416666);
    // Won before the first tick: counted as one second instead of dividing by zero.
    EXPECT_EQ(FinalScore(0, 48), 416666);
    EXPECT_EQ(FinalScore(65536, 65537), 0);  // the divisor needs 64 bits
}

TEST_F(GameFixture, TickCountsSecondsAndRecomputesTheScore) {
    Start(1);
    engine.ClockTick();
    EXPECT_EQ(view.log, (std::vector<std::string>{"seconds 1", "score 0"}));
    FindPair(1);
    Right();
    Miss(2, 3);               // Found 1, Shots 2
    EXPECT_EQ(S().Score, 0);  // a pair or an attempt alone does not change the score...
    for (int i = 0; i < 8; ++i) engine.ClockTick();
    EXPECT_EQ(S().Score, 22222);  // ...only a tick does
    view.Clear();
    engine.ClockTick();
    EXPECT_EQ(S().Seconds, 10);
    EXPECT_EQ(S().Score, 20000);
    EXPECT_EQ(view.log.back(), "score 20000");
}

TEST_F(GameFixture, ClockFollowsPauseShowAllAndNewGame) {
    Start(1);
    EXPECT_TRUE(S().ClockRunning);
    engine.TogglePause();
    EXPECT_FALSE(S().ClockRunning);
    engine.TogglePause();
    EXPECT_TRUE(S().ClockRunning);
    engine.ShowAllCards();
    EXPECT_FALSE(S().ClockRunning);
    engine.NewGame();
    EXPECT_TRUE(S().ClockRunning);

    // A two-player game leaves the clock as it was.
    view.Clear();
    engine.SelectPlayers(2);
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(), "clock start") +
                  std::count(view.log.begin(), view.log.end(), "clock stop"),
              0);
}
