// Whole games played through the engine, with the exact order of the end-of-game effects.
#include <stdexcept>

#include "GameFixture.h"

using Log = std::vector<std::string>;

class FullGame : public GameFixture {
  protected:
    // Plays pairs 1..47 with a miss before each, leaving pair 48 to be found.
    void PlayAllButTheLastPair() {
        for (int p = 1; p <= 47; ++p) {
            if (p < 47) Miss(p, p + 1);
            FindPair(p);
            Right();
        }
    }
    bool BoardEmpty() const {
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r)
                if (engine.CellFace(c, r) != Face{Face::Kind::Empty, 0}) return false;
        return true;
    }
};

TEST_F(FullGame, OnePlayerGameEndsOnTheLastPairWithoutARightClick) {
    Start(1);
    PlayAllButTheLastPair();
    for (int i = 0; i < 100; ++i) engine.ClockTick();
    EXPECT_EQ(S().Shots, 46 + 47);

    Left(FirstOf(48));
    view.Clear();
    Left(SecondOf(48));
    EXPECT_EQ(view.log,
              (Log{"found 48", "redraw", "pause barred", "cue game won", "shots 94", "clock stop",
                   "score 2127", "won 2127", "redraw", "best entry 2127 100 94", "redraw"}));
    EXPECT_EQ(S().Score, 20000000 / (100 * 94));
    EXPECT_TRUE(BoardEmpty());
    EXPECT_TRUE(S().Accepting && S().WaitingFirst);

    // Game over: nothing on the board reacts, and a new game deals again.
    view.Clear();
    Right();
    EXPECT_EQ(view.log, Log{"redraw"});
    engine.NewGame();
    EXPECT_FALSE(BoardEmpty());
}

TEST_F(FullGame, FastestGameBeforeTheFirstTickScoresAsOneSecond) {
    Start(1);
    for (int p = 1; p <= 47; ++p) FindPair(p), Right();
    FindPair(48);
    EXPECT_EQ(S().Seconds, 0);
    EXPECT_EQ(S().Shots, 48);
    EXPECT_EQ(S().Score, 20000000 / 48);
}

// What the end's dialogs paint is the board as of the last redraw asked for before them:
// the completing card face up under the message or the ranking, the board empty under the
// entry dialog and once everything is closed.
class EndRedraws : public FullGame, public ::testing::WithParamInterface<int> {};

TEST_P(EndRedraws, DialogsFindTheBoardAsTheGameStands) {
    const int players = GetParam();
    Start(players);
    PlayAllButTheLastPair();
    Left(FirstOf(48));
    using Faces = std::vector<Face>;
    Faces drawn, underFirstDialog, underEntry;
    view.onRedraw = [&] {
        drawn = {engine.CellFace(FirstOf(48).col, FirstOf(48).row),
                 engine.CellFace(SecondOf(48).col, SecondOf(48).row)};
    };
    view.onMessage = view.onRanking = [&] { underFirstDialog = drawn; };
    view.onOfferBestEntry = [&] { underEntry = drawn; };
    Left(SecondOf(48));

    const Face picture{Face::Kind::Picture, 48}, empty{Face::Kind::Empty, 0};
    EXPECT_EQ(underFirstDialog, (Faces{picture, picture}));
    if (players == 1) {
        EXPECT_EQ(underEntry, (Faces{empty, empty}));
    }
    EXPECT_EQ(drawn, (Faces{empty, empty}));
}

// A dialog's event loop paints the board as it stands while the dialog is open, whatever was
// drawn before: the last pair must still be there, face up, while the result is told.
TEST_P(EndRedraws, TheLastPairStaysUpWhileTheResultIsTold) {
    Start(GetParam());
    PlayAllButTheLastPair();
    Left(FirstOf(48));
    std::vector<Face> live;
    view.onMessage = view.onRanking = [&] {
        live = {engine.CellFace(FirstOf(48).col, FirstOf(48).row),
                engine.CellFace(SecondOf(48).col, SecondOf(48).row)};
    };
    Left(SecondOf(48));

    const Face picture{Face::Kind::Picture, 48};
    EXPECT_EQ(live, (std::vector<Face>{picture, picture}));
}

INSTANTIATE_TEST_SUITE_P(OneAndTwoPlayers, EndRedraws, ::testing::Values(1, 2));

TEST_F(FullGame, BestEntryFailureLeavesTheGameOverAndTheBoardRedrawn) {
    view.onOfferBestEntry = [] { throw std::runtime_error("'abc' is not a valid integer value"); };
    Start(1);
    PlayAllButTheLastPair();
    Left(FirstOf(48));
    view.Clear();
    EXPECT_THROW(Left(SecondOf(48)), std::runtime_error);
    EXPECT_FALSE(S().ClockRunning);
    EXPECT_TRUE(BoardEmpty());
    ASSERT_GE(view.log.size(), 2u);
    EXPECT_EQ(view.log[view.log.size() - 2], "redraw");  // after the pair left, before the entry
}

TEST_F(FullGame, TwoPlayerGameEndsWithTheRankingThenRemovesTheLastPair) {
    Start(2);
    // Player 1 finds 1..30 in a row; a miss passes the turn; player 2 finds 31..48.
    for (int p = 1; p <= 30; ++p) FindPair(p), Right();
    Miss(31, 32);
    for (int p = 31; p <= 47; ++p) FindPair(p), Right();
    Left(FirstOf(48));
    view.Clear();
    Left(SecondOf(48));
    EXPECT_EQ(view.log, (Log{"found by 2 Rui 18", "redraw", "pause barred", "cue game won",
                             "ranking Ana:30 Rui:18", "redraw", "redraw"}));
    EXPECT_EQ(S().PlayerPairs, (std::array<int32_t, 2>{30, 18}));
    EXPECT_TRUE(BoardEmpty());
    EXPECT_EQ(S().CurrentPlayer, 1);  // one less than the finder's number
}

TEST_F(FullGame, TwoPlayerMatchesPopUntilTheLastPair) {
    Start(2);
    for (int p = 1; p <= 47; ++p) FindPair(p), Right();
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(), "cue pair found"), 47);
    EXPECT_EQ(std::count_if(view.log.begin(), view.log.end(),
                            [](const std::string& line) { return line.starts_with("found by 1"); }),
              47);
    FindPair(48);
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(), "cue pair found"), 47);
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(), "cue game won"), 1);
}
