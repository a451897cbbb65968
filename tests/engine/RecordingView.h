// A GameView that logs every report as a line of text, with scripted answers to its questions.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GameView.h"

// Turns each call the engine makes on its view into one line of log, in call order, so a test can
// compare whole sequences and not just the final state. The two questions push their line first
// and then return answerYes or names, which a test can set beforehand. Four of the reports also
// run an optional hook, again after their line is in the log, so code in a hook already sees the
// report that called it. Clear empties only the log; answers and hooks stay as set.
class RecordingView final : public GameView {
  public:
    std::vector<std::string> log;
    bool answerYes = true;
    // An empty optional makes AskPlayerNames return no names; its log line is pushed either way.
    std::optional<PlayerNames> names = PlayerNames{"Ana", "Rui"};
    std::function<void()> onOfferBestEntry;  // may throw, as the real table may
    std::function<void()> onRedraw;
    std::function<void()> onMessage;
    std::function<void()> onRanking;

    void Clear() { log.clear(); }

    void OnePlayerGameBegun() override { log.push_back("one-player game"); }
    void TwoPlayerGameBegun() override { log.push_back("two-player game"); }
    void PlayersNamed(const PlayerNames& n) override {
        log.push_back("named " + n[0] + ", " + n[1]);
    }
    void PlayersChanged(int32_t players) override {
        log.push_back("players " + std::to_string(players));
    }
    void SecondsChanged(int32_t v) override { log.push_back("seconds " + std::to_string(v)); }
    void ScoreChanged(int32_t v) override { log.push_back("score " + std::to_string(v)); }
    void ShotsChanged(int32_t v) override { log.push_back("shots " + std::to_string(v)); }
    void PairFound(int32_t found) override { log.push_back("found " + std::to_string(found)); }
    void PairFoundBy(int player, const std::string& name, int32_t pairs) override {
        log.push_back("found by " + std::to_string(player) + " " + name + " " +
                      std::to_string(pairs));
    }
    void TurnPassed(int player) override { log.push_back("turn " + std::to_string(player)); }
    void PlayCue(Cue cue) override {
        // Only PairFound is told apart, so a further Cue value would be logged as game won until
        // it gets a case here.
        log.push_back(cue == Cue::PairFound ? "cue pair found" : "cue game won");
    }
    void PauseAllowed(bool a) override { log.push_back(a ? "pause allowed" : "pause barred"); }
    void PauseChanged(bool p) override { log.push_back(p ? "paused" : "not paused"); }
    void ClockRunning(bool r) override { log.push_back(r ? "clock start" : "clock stop"); }
    void BoardChanged() override {
        log.push_back("redraw");
        // Calling an empty std::function throws std::bad_function_call, so a hook is tested before
        // it runs.
        if (onRedraw) onRedraw();
    }
    bool ConfirmNewGame() override {
        log.push_back("confirm new game");
        return answerYes;
    }
    std::optional<PlayerNames> AskPlayerNames() override {
        log.push_back("names dialog");
        return names;
    }
    void OnePlayerGameWon(int32_t score) override {
        log.push_back("won " + std::to_string(score));
        if (onMessage) onMessage();
    }
    void OfferBestEntry(const FinalResult& r) override {
        // The order is score, seconds, shots: 90, 60 and 50 give "best entry 90 60 50".
        log.push_back("best entry " + std::to_string(r.Score) + " " + std::to_string(r.Seconds) +
                      " " + std::to_string(r.Shots));
        if (onOfferBestEntry) onOfferBestEntry();
    }
    void TwoPlayerGameOver(const RankingEntry& a, const RankingEntry& b) override {
        log.push_back("ranking " + a.Name + ":" + std::to_string(a.Pairs) + " " + b.Name + ":" +
                      std::to_string(b.Pairs));
        if (onRanking) onRanking();
    }
};
