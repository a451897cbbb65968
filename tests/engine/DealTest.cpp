// The deal and the start of a game, for one and two players.
#include <map>
#include <set>

#include "GameFixture.h"

using Log = std::vector<std::string>;

// The expected value counts down each column and starts over after six columns of eight, so both
// cards of a picture lie six columns apart. Column 7, row 2 gives (7 % 6) * 8 + 2 + 1 = 11, the
// same as column 1, row 2.
TEST_F(GameFixture, ScriptedDrawsLayPicturesDownTheColumnsTwice) {
    Start(1);
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            EXPECT_EQ(S().Cards[c][r], (c % 6) * 8 + r + 1) << c << "," << r;

    // 48 picture draws over 75, then one shuffle draw over each deck size 96 down to 1.
    std::vector<int32_t> expected(48, 75);
    // The list ends at 144 requests. Comparing it whole also shows that no picture was drawn again
    // and that the shuffle draws even for the last single card.
    for (int m = 96; m >= 1; --m) expected.push_back(m);
    EXPECT_EQ(random.Requests(), expected);
    EXPECT_EQ(S().Cards[0][0], 1);
    EXPECT_EQ(S().Cards[6][0], 1);
}

TEST(Deal, DuplicatePictureDrawsAreDiscarded) {
    // Pictures 5, 5 (again), 1, 5 (again), 1 (again), then 2, 3, 4, 6 ... 48.
    std::vector<int32_t> draws = {4, 4, 0, 4, 0};
    // A draw is zero-based, so draw 4 means picture 5. It is left out here because picture 5 is
    // already chosen: the 46 draws added join pictures 5 and 1 to make 48 distinct ones.
    for (int v = 1; v <= 47; ++v)
        if (v != 4) draws.push_back(v);
    ScriptedRandom random(ScriptedRandom::DealInOrder(draws));
    RecordingView view;
    GameEngine engine(view, random);
    engine.SetPlayers(1);
    engine.NewGame();

    // All-zero shuffle draws deal the deck in order: the chosen list, twice.
    std::vector<int32_t> chosen = {5, 1, 2, 3, 4};
    for (int p = 6; p <= 48; ++p) chosen.push_back(p);
    // Cell k is column k / 8, row k % 8. At k = 48, column 6, row 0, the list starts again with
    // picture 5.
    for (int k = 0; k < kCells; ++k)
        EXPECT_EQ(engine.State().Cards[k / 8][k % 8], chosen[k % 48]) << k;
}

TEST(Deal, EveryDealHolds48DistinctPicturesEachTwice) {
    RecordingView view;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        MersenneRandom random(seed);
        GameEngine engine(view, random);
        engine.SetPlayers(1);
        engine.NewGame();
        std::map<int32_t, int> count;
        for (const auto& column : engine.State().Cards)
            for (int32_t p : column) {
                ASSERT_GE(p, 1);
                ASSERT_LE(p, 75);
                ++count[p];
            }
        // The seed in the message lets a failing deal be repeated.
        ASSERT_EQ(count.size(), 48u) << "seed " << seed;
        for (const auto& [picture, n] : count) ASSERT_EQ(n, 2) << "picture " << picture;
    }
}

TEST_F(GameFixture, OnePlayerNewGameResetsTheStripThenTheBoard) {
    engine.SetPlayers(1);
    engine.NewGame();
    EXPECT_EQ(view.log,
              (Log{"one-player game", "pause allowed", "clock start", "not paused", "redraw"}));
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) EXPECT_EQ(engine.CellFace(c, r), Face{});
    EXPECT_TRUE(S().WaitingFirst && S().Accepting && !S().ShowingAll && !S().Paused);
}

TEST_F(GameFixture, TwoPlayerNewGameAsksNamesBeforeTheBoardIsReset) {
    engine.SetPlayers(2);
    engine.NewGame();
    // The whole log is compared, so a clock start or stop in a two-player game would fail here.
    EXPECT_EQ(view.log, (Log{"pause barred", "two-player game", "names dialog", "named Ana, Rui",
                             "not paused", "redraw"}));
    EXPECT_EQ(S().CurrentPlayer, 1);
    EXPECT_EQ(S().PlayerName, (PlayerNames{"Ana", "Rui"}));
}

TEST_F(GameFixture, NamesDialogClosedWithoutOkKeepsTheOldNames) {
    view.names = std::nullopt;
    Start(2);
    EXPECT_EQ(S().PlayerName, (PlayerNames{"", ""}));

    view.names = PlayerNames{"Eva", "Luís"};
    engine.NewGame();
    view.names = std::nullopt;
    view.Clear();
    engine.NewGame();
    EXPECT_EQ(S().PlayerName, (PlayerNames{"Eva", "Luís"}));
    // The view is told the names even when the dialog gave none, so it shows the kept ones.
    EXPECT_NE(std::find(view.log.begin(), view.log.end(), "named Eva, Luís"), view.log.end());
}

TEST_F(GameFixture, EmptyNamesGiveBareCounts) {
    view.names = PlayerNames{"", ""};
    Start(2);
    engine.NewGame();
    EXPECT_NE(std::find(view.log.begin(), view.log.end(), "named , "), view.log.end());
}

TEST_F(GameFixture, NewGameEndsAPauseAndRestartsTheClock) {
    Start(1);
    // Taking a pair off first gives the check of Present below something to restore.
    FindPair(1);
    Right();
    engine.TogglePause();
    view.Clear();
    engine.NewGame();
    EXPECT_FALSE(S().Paused);
    EXPECT_TRUE(S().ClockRunning);
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) EXPECT_TRUE(S().Present[c][r]);
    // These positions count from the Clear above and follow the one-player order, after the player
    // mode and the pause permission.
    EXPECT_EQ(view.log[2], "clock start");
    EXPECT_EQ(view.log[3], "not paused");
}

TEST_F(GameFixture, NewGameAfterShowAllMakesTheBoardPlayable) {
    Start(1);
    engine.ShowAllCards();
    engine.NewGame();
    Left(FirstOf(3));
    EXPECT_TRUE(Up(FirstOf(3)));
    // A second card still face down shows that the new game ended the showing of all cards, not
    // just that a click works.
    EXPECT_FALSE(Up(FirstOf(4)));
}
