// What the engine tells the window: what happened in the game and its values, and the
// questions it asks the players. The window chooses the controls, the words and the sounds.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// A moment of the game that has a sound of its own.
enum class Cue { PairFound, GameWon };

using PlayerNames = std::array<std::string, 2>;

struct FinalResult {
    int32_t Score = 0;
    int32_t Seconds = 0;
    int32_t Shots = 0;
};

struct RankingEntry {
    std::string Name;
    int32_t Pairs = 0;
};

class GameView {
  public:
    virtual ~GameView() = default;

    // A one-player game begins: no seconds, attempts, score or pairs found yet.
    virtual void OnePlayerGameBegun() = 0;
    // A two-player game begins: neither player has a pair, and player 1 is to play.
    virtual void TwoPlayerGameBegun() = 0;
    // The names the two players play under, neither with a pair yet.
    virtual void PlayersNamed(const PlayerNames& names) = 0;
    // The game is now for `players` (1 or 2) players.
    virtual void PlayersChanged(int32_t players) = 0;

    virtual void SecondsChanged(int32_t seconds) = 0;
    virtual void ScoreChanged(int32_t score) = 0;
    // The attempts so far, in one player's game.
    virtual void ShotsChanged(int32_t shots) = 0;
    // In one player's game: `found` pairs found so far, the newest just now.
    virtual void PairFound(int32_t found) = 0;
    // In two players' game: `player` (1 or 2), named `name`, found their `pairs`-th pair.
    virtual void PairFoundBy(int player, const std::string& name, int32_t pairs) = 0;
    // It is now `player`'s (1 or 2) turn.
    virtual void TurnPassed(int player) = 0;
    // Sounds the cue, if the players want sound.
    virtual void PlayCue(Cue cue) = 0;

    // Whether the game may be paused now.
    virtual void PauseAllowed(bool allowed) = 0;
    virtual void PauseChanged(bool paused) = 0;
    // Starting a running clock keeps its period; stopping discards the elapsed part.
    virtual void ClockRunning(bool running) = 0;
    // What a cell shows may have changed.
    virtual void BoardChanged() = 0;

    // Whether the players agree to end the game under way for a new one.
    virtual bool ConfirmNewGame() = 0;
    // The names dialog; the names it confirmed, or nothing when it was closed without "OK".
    virtual std::optional<PlayerNames> AskPlayerNames() = 0;
    // One player's game is won with this score; tells it and returns once the player has seen it.
    virtual void OnePlayerGameWon(int32_t score) = 0;
    // May open a record-entry dialog; may raise the integer-conversion error.
    virtual void OfferBestEntry(const FinalResult& result) = 0;
    // Two players' game is over: shows how each did (player 1 first) until closed.
    virtual void TwoPlayerGameOver(const RankingEntry& player1, const RankingEntry& player2) = 0;
};
