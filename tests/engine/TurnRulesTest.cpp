// The rules of a turn: clicks in every state of play, pause, show-all, the change of players.
#include <gmock/gmock.h>

#include <algorithm>

#include "GameFixture.h"

using Log = std::vector<std::string>;

// Each of the four releases still causes one redraw, though none turns a card. Shots stays at the
// 1 that removing pair 1 took, since a right release counts only when there is an attempt to end.
TEST_F(GameFixture, LeftReleasesThatFindNoCardOnlyRedraw) {
    Start(1);
    FindPair(1);
    Right();  // pair 1 leaves the board
    view.Clear();

    Left(FirstOf(1));                                      // a removed card
    engine.BoardRelease(MouseButton::Left, std::nullopt);  // no cell
    engine.BoardRelease(MouseButton::Other, FirstOf(2));   // another button
    Right();                                               // no attempt to end
    EXPECT_EQ(view.log, (Log{"redraw", "redraw", "redraw", "redraw"}));
    EXPECT_FALSE(Up(FirstOf(1)));
    EXPECT_FALSE(Up(FirstOf(2)));
    EXPECT_EQ(S().Shots, 1);
}

// A repeat click must not count as the second pick, or picture 1 would be matched with itself.
// WaitingFirst false with Accepting true is the state of one card up; the second card clears
// Accepting, which shuts out a third.
TEST_F(GameFixture, SecondClickOnTheFirstCardKeepsItFirst) {
    Start(1);
    Left(FirstOf(1));
    Left(FirstOf(1));
    EXPECT_TRUE(Up(FirstOf(1)));
    EXPECT_FALSE(S().WaitingFirst);
    EXPECT_TRUE(S().Accepting);

    Left(FirstOf(2));
    EXPECT_FALSE(S().Accepting);
    Left(FirstOf(3));  // two cards up: ignored
    EXPECT_FALSE(Up(FirstOf(3)));
}

TEST_F(GameFixture, MismatchStaysUpUntilTheRightClickCountsTheAttempt) {
    Start(1);
    Left(FirstOf(1));
    Left(FirstOf(2));
    EXPECT_EQ(engine.CellFace(0, 0), (Face{Face::Kind::Picture, 1}));
    EXPECT_EQ(engine.CellFace(0, 1), (Face{Face::Kind::Picture, 2}));
    EXPECT_EQ(view.log, (Log{"redraw", "redraw"}));  // no sound, no count yet

    view.Clear();
    Right();
    EXPECT_EQ(view.log, (Log{"shots 1", "redraw"}));
    // Face{} is a card back, unlike the Empty kind of a removed pair: the cards are hidden but
    // still on the board.
    EXPECT_EQ(engine.CellFace(0, 0), Face{});
    EXPECT_TRUE(Present(FirstOf(1)) && Present(FirstOf(2)));
}

// The count of pairs goes up with the second card, the count of shots only with the right release,
// so a found pair costs a shot just as a miss does.
TEST_F(GameFixture, MatchCountsAtOnceAndTheRightClickRemovesThePair) {
    Start(1);
    Left(FirstOf(7));
    view.Clear();
    Left(SecondOf(7));
    EXPECT_EQ(view.log, (Log{"found 1", "cue pair found", "redraw"}));
    EXPECT_TRUE(Up(FirstOf(7)) && Up(SecondOf(7)));

    view.Clear();
    Right();
    EXPECT_EQ(view.log, (Log{"shots 1", "redraw"}));
    EXPECT_EQ(engine.CellFace(FirstOf(7).col, FirstOf(7).row), (Face{Face::Kind::Empty, 0}));
    EXPECT_EQ(engine.CellFace(SecondOf(7).col, SecondOf(7).row), (Face{Face::Kind::Empty, 0}));
}

TEST_F(GameFixture, RightReleaseOnNoCellEndsTheAttempt) {
    Start(1);
    Left(FirstOf(1));
    Left(FirstOf(2));
    engine.BoardRelease(MouseButton::Right, std::nullopt);
    EXPECT_EQ(S().Shots, 1);
    EXPECT_TRUE(S().Accepting);
}

TEST_F(GameFixture, TwoPlayersFinderKeepsTheTurnAndAMissPassesIt) {
    Start(2);
    FindPair(1);  // player 1 finds
    EXPECT_EQ(S().PlayerPairs[0], 1);
    // Start cleared the log, so entry 0 is the redraw for the first card and entry 1 the find.
    // Players are numbered from 1, while PlayerPairs is indexed from 0.
    EXPECT_EQ(view.log[1], "found by 1 Ana 1");
    view.Clear();
    Right();
    // The turn is reported even when it stays with the same player, and no shots line appears
    // here.
    EXPECT_EQ(view.log, (Log{"turn 1", "redraw"}));

    Miss(2, 3);  // player 1 misses: turn to player 2
    EXPECT_EQ(S().CurrentPlayer, 2);
    FindPair(4);
    EXPECT_EQ(S().PlayerPairs[1], 1);
    Right();
    EXPECT_EQ(S().CurrentPlayer, 2);  // player 2 keeps the turn
    view.Clear();
    Miss(2, 3);  // player 2 misses: back to player 1
    EXPECT_EQ(S().CurrentPlayer, 1);
    // The redraw comes last, so the turn is the entry before it.
    EXPECT_EQ(view.log[view.log.size() - 2], "turn 1");
}

TEST_F(GameFixture, PausedBoardIgnoresReleasesAndShowsOnlyBacks) {
    Start(1);
    FindPair(1);
    Right();
    Left(FirstOf(2));
    view.Clear();
    engine.TogglePause();
    // The window hears of the pause, the clock and the board, in whatever order.
    EXPECT_THAT(view.log, ::testing::UnorderedElementsAre("paused", "clock stop", "redraw"));
    EXPECT_FALSE(S().ClockRunning);
    // The board now holds a gap at (0, 0), a face-up card at (0, 1) and hidden cards; the pause
    // must make them all look alike.
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) EXPECT_EQ(engine.CellFace(c, r), Face{});

    view.Clear();
    Left(FirstOf(3));
    Right();
    EXPECT_TRUE(view.log.empty());  // not even a redraw

    engine.TogglePause();
    EXPECT_THAT(view.log, ::testing::UnorderedElementsAre("not paused", "clock start", "redraw"));
    EXPECT_TRUE(S().ClockRunning);
    EXPECT_EQ(engine.CellFace(0, 0), (Face{Face::Kind::Empty, 0}));
    EXPECT_EQ(engine.CellFace(0, 1), (Face{Face::Kind::Picture, 2}));  // the attempt goes on
    // Picture 2 was turned before the pause, so this single click completes the pair.
    Left(SecondOf(2));
    EXPECT_EQ(S().Found, 2);
}

// Show-all acts in every state of play, and afterwards no release does anything.
class ShowAll : public GameFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShowAll, RevealsPresentCardsStopsTheClockAndFreezesTheBoard) {
    const std::string state = GetParam();
    Start(1);
    FindPair(1);
    Right();
    if (state == "one card up") Left(FirstOf(2));
    if (state == "two cards up") {
        Left(FirstOf(2));
        Left(FirstOf(3));
    }
    if (state == "paused") engine.TogglePause();

    view.Clear();
    engine.ShowAllCards();
    // The clock stop is reported even in the paused case, where the pause had already stopped the
    // clock.
    EXPECT_EQ(view.log, (Log{"pause barred", "clock stop", "redraw"}));
    EXPECT_TRUE(S().ShowingAll);
    const bool paused = state == "paused";
    // Pause outranks show-all, so a paused board keeps giving backs. Otherwise (0, 0) is the gap
    // left by pair 1, and (0, 4) is picture 5, which none of the states turned up, so its face can
    // only come from show-all.
    EXPECT_EQ(engine.CellFace(0, 0), (paused ? Face{} : Face{Face::Kind::Empty, 0}));
    EXPECT_EQ(engine.CellFace(0, 4), (paused ? Face{} : Face{Face::Kind::Picture, 5}));

    const int32_t shots = S().Shots;
    view.Clear();
    Left(FirstOf(9));
    Right();
    EXPECT_EQ(S().Shots, shots);
    EXPECT_EQ(S().Found, 1);
    EXPECT_EQ(view.log, (paused ? Log{} : Log{"redraw", "redraw"}));
}

INSTANTIATE_TEST_SUITE_P(EveryState, ShowAll,
                         ::testing::Values("awaiting", "one card up", "two cards up", "paused"),
                         [](const auto& info) {
                             std::string n = info.param;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "one card up" becomes "one_card_up".
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

TEST_F(GameFixture, SelectPlayersOfTheCurrentModeAsksNothing) {
    Start(1);
    engine.SelectPlayers(1);
    EXPECT_TRUE(view.log.empty());
}

TEST_F(GameFixture, SelectPlayersAnsweredNoKeepsTheGame) {
    Start(1);
    Left(FirstOf(1));
    view.answerYes = false;
    view.Clear();
    engine.SelectPlayers(2);
    EXPECT_EQ(view.log, (Log{"confirm new game"}));
    EXPECT_EQ(S().Players, 1);
    EXPECT_TRUE(Up(FirstOf(1)));
}

TEST_F(GameFixture, SelectPlayersAnsweredYesSwitchesModeAndDeals) {
    Start(1);
    engine.SelectPlayers(2);
    // Only the first five lines are compared, so what follows the names dialog is left open.
    const Log head(view.log.begin(), view.log.begin() + 5);
    EXPECT_EQ(head, (Log{"confirm new game", "players 2", "pause barred", "two-player game",
                         "names dialog"}));
    EXPECT_EQ(S().Players, 2);

    view.Clear();
    engine.SelectPlayers(1);
    const Log back(view.log.begin(), view.log.begin() + 4);
    // Here the pause report follows the announcement of the mode, while on the way to two players
    // it comes before it.
    EXPECT_EQ(back, (Log{"confirm new game", "players 1", "one-player game", "pause allowed"}));
    EXPECT_EQ(S().Players, 1);
}
