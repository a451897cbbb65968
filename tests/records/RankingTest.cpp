// The two-player ranking order.
#include <gtest/gtest.h>

#include "Ranking.h"

namespace {

struct RankCase {
    const char* name;
    const char* first;
    int32_t firstCount;
    const char* second;
    int32_t secondCount;
    // The expected names and scores are listed from the top place down.
    QStringList names;
    QStringList scores;
};

class RankingOrder : public testing::TestWithParam<RankCase> {};

TEST_P(RankingOrder, MostPairsOnTopFirstPlayerOnADraw) {
    const RankCase& c = GetParam();
    Ranking ranking;
    // The first player is inserted first, which matters on a draw: at 24 to 24 the one inserted
    // earlier stays on top.
    ranking.InsertRanked(c.first, c.firstCount);
    ranking.InsertRanked(c.second, c.secondCount);
    EXPECT_EQ(ranking.Names(), c.names);
    EXPECT_EQ(ranking.Scores(), c.scores);
}

// The counts add up to 48 in each case. With equal names, only the scores "38" and "10" show that
// the second player was moved up.
INSTANTIATE_TEST_SUITE_P(
    Cases, RankingOrder,
    testing::Values(RankCase{"FirstAhead", "Um", 30, "Dois", 18, {"Um", "Dois"}, {"30", "18"}},
                    RankCase{"SecondAhead", "Um", 20, "Dois", 28, {"Dois", "Um"}, {"28", "20"}},
                    RankCase{"Draw", "Um", 24, "Dois", 24, {"Um", "Dois"}, {"24", "24"}},
                    RankCase{"AllToOne", "Um", 0, "Dois", 48, {"Dois", "Um"}, {"48", "0"}},
                    RankCase{"SameNames", "Ana", 10, "Ana", 38, {"Ana", "Ana"}, {"38", "10"}},
                    RankCase{"EmptyNames", "", 25, "", 23, {"", ""}, {"25", "23"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Ranking, ClearStartsOver) {
    Ranking ranking;
    ranking.InsertRanked("a", 1);
    ranking.InsertRanked("b", 2);
    ranking.Clear();
    // One entry after Clear must stand alone, without "a" or "b". The negative count is kept as it
    // is.
    ranking.InsertRanked("c", -3);
    EXPECT_EQ(ranking.Names(), QStringList{"c"});
    EXPECT_EQ(ranking.Scores(), QStringList{"-3"});
}

}  // namespace
