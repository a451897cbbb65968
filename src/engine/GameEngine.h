// The game engine: the deal, the rules of a turn, pause, show-all, the clock and the score.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "BoardGeometry.h"
#include "GameState.h"
#include "GameView.h"
#include "RandomSource.h"

enum class MouseButton { Left, Right, Other };

// What a cell shows: a card back, a picture (1..75), or an empty place.
struct Face {
    enum class Kind { Back, Picture, Empty };
    Kind kind = Kind::Back;
    int32_t picture = 0;
    friend bool operator==(const Face&, const Face&) = default;
};

class GameEngine {
  public:
    GameEngine(GameView& view, RandomSource& random) : view_(view), random_(random) {}

    GameEngine(const GameEngine&) = delete;
    GameEngine& operator=(const GameEngine&) = delete;

    // The start sequence sets the mode once, before the first deal.
    void SetPlayers(int32_t count) { state_.Players = count; }

    void NewGame();
    Face CellFace(int col, int row) const;
    void BoardRelease(MouseButton button, std::optional<Cell> cell);
    void TogglePause();
    void ShowAllCards();
    void SelectPlayers(int32_t count);
    void ClockTick();

    const GameState& State() const { return state_; }

  private:
    void ResetOnePlayerStrip();
    void ResetTwoPlayerStrip();
    void Deal();
    void TurnCard(Cell cell);
    void EndAttempt();
    void MatchOnePlayer();
    void MatchTwoPlayers();
    // Sounds the chime of a found pair and answers true, unless it was the last pair.
    bool ChimeUnlessLast(int32_t pairsFound);
    // The end of a game in either mode; `announce` tells the result (the score and its
    // message, or the ranking) with the last pair still on the board.
    void EndGame(const std::function<void()>& announce);
    void RemovePair();
    void SetClock(bool running);

    GameView& view_;
    RandomSource& random_;
    GameState state_;
};
