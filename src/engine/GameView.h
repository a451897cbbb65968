// The only way the engine changes what the player sees or hears.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

enum class StatusText { TimeLabel, ShotsLabel, ScoreLabel, ImaginesLabel, lbPlayer1, lbPlayer2 };
enum class PlayerLabel { lbPlayer1, lbPlayer2 };
enum class ProgressBar { ProgBar, ProgBar1, ProgBar2 };
enum class Panel { PausePanel, MultiPanel };
enum class PlayersCommand { One1, Two1 };
enum class Sound { Pop1, Bonus };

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

    virtual void SetStatusText(StatusText target, const std::string& text) = 0;
    // Current is the yellow mark; not current is the normal button face.
    virtual void MarkPlayer(PlayerLabel label, bool current) = 0;
    virtual void ResetProgress(ProgressBar bar) = 0;
    // One step; a step past the maximum starts the bar over.
    virtual void StepProgress(ProgressBar bar) = 0;
    virtual void EnablePauseCommand(bool enabled) = 0;
    virtual void CheckPauseCommand(bool checked) = 0;
    virtual void ShowPanel(Panel panel, bool visible) = 0;
    // Checks the given command and unchecks the other.
    virtual void CheckPlayersCommand(PlayersCommand command) = 0;
    // Starting a running clock keeps its period; stopping discards the elapsed part.
    virtual void SetClockRunning(bool running) = 0;
    virtual void RedrawBoard() = 0;
    virtual bool SoundOn() const = 0;
    virtual void PlaySound(Sound sound) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual bool AskYesNo(const std::string& question) = 0;
    // The names dialog; the names it confirmed, or nothing when it was closed without "OK".
    virtual std::optional<PlayerNames> AskPlayerNames() = 0;
    // May open a record-entry dialog; may raise the integer-conversion error.
    virtual void OfferBestEntry(const FinalResult& result) = 0;
    // Fills the two-player ranking (player 1 first, then player 2) and shows it until closed.
    virtual void ShowRanking(const RankingEntry& player1, const RankingEntry& player2) = 0;
};
