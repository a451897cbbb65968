// A GameView for random play: answers at random and counts what the invariants need.
#pragma once

#include <optional>
#include <random>
#include <string>

#include "GameView.h"

class StressView final : public GameView {
  public:
    explicit StressView(std::mt19937& random) : random_(random) {}

    bool pauseEnabled = false;
    bool clockRunning = false;
    int gameEnds = 0;  // end-of-game messages and rankings since the last deal
    int progressSteps = 0;

    void SetStatusText(StatusText, const std::string&) override {}
    void MarkPlayer(PlayerLabel, bool) override {}
    void ResetProgress(ProgressBar) override { progressSteps = 0; }
    void StepProgress(ProgressBar) override { ++progressSteps; }
    void EnablePauseCommand(bool enabled) override { pauseEnabled = enabled; }
    void CheckPauseCommand(bool) override {}
    void ShowPanel(Panel, bool) override {}
    void CheckPlayersCommand(PlayersCommand) override {}
    void SetClockRunning(bool running) override { clockRunning = running; }
    void RedrawBoard() override {}
    bool SoundOn() const override { return true; }
    void PlaySound(Sound) override {}
    void ShowMessage(const std::string& text) override {
        if (text.starts_with("Fim do Jogo!")) ++gameEnds;
    }
    bool AskYesNo(const std::string&) override { return Chance(70); }
    std::optional<PlayerNames> AskPlayerNames() override {
        if (Chance(20)) return std::nullopt;
        return PlayerNames{"Ana " + std::to_string(random_() % 100), "Rui"};
    }
    void OfferBestEntry(const FinalResult&) override {}
    void ShowRanking(const RankingEntry&, const RankingEntry&) override { ++gameEnds; }

  private:
    bool Chance(unsigned percent) { return random_() % 100 < percent; }
    std::mt19937& random_;
};
