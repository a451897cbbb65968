// A GameView that logs every effect as a line of text, with scripted answers to its questions.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GameView.h"

class RecordingView final : public GameView {
  public:
    std::vector<std::string> log;
    bool sound = true;
    bool answerYes = true;
    std::optional<PlayerNames> names = PlayerNames{"Ana", "Rui"};
    std::function<void()> onOfferBestEntry;  // may throw, as the real table may
    std::function<void()> onRedraw;
    std::function<void()> onMessage;
    std::function<void()> onRanking;

    void Clear() { log.clear(); }

    void SetStatusText(StatusText t, const std::string& text) override {
        log.push_back("text " + Name(t) + " = " + text);
    }
    void MarkPlayer(PlayerLabel l, bool current) override {
        log.push_back(std::string("mark ") +
                      (l == PlayerLabel::lbPlayer1 ? "lbPlayer1" : "lbPlayer2") +
                      (current ? " current" : " plain"));
    }
    void ResetProgress(ProgressBar b) override { log.push_back("reset " + Name(b)); }
    void StepProgress(ProgressBar b) override { log.push_back("step " + Name(b)); }
    void EnablePauseCommand(bool e) override {
        log.push_back(e ? "pause enabled" : "pause disabled");
    }
    void CheckPauseCommand(bool c) override {
        log.push_back(c ? "pause checked" : "pause unchecked");
    }
    void ShowPanel(Panel p, bool v) override {
        log.push_back(std::string(v ? "show " : "hide ") +
                      (p == Panel::PausePanel ? "PausePanel" : "MultiPanel"));
    }
    void CheckPlayersCommand(PlayersCommand c) override {
        log.push_back(std::string("check ") + (c == PlayersCommand::One1 ? "One1" : "Two1"));
    }
    void SetClockRunning(bool r) override { log.push_back(r ? "clock start" : "clock stop"); }
    void RedrawBoard() override {
        log.push_back("redraw");
        if (onRedraw) onRedraw();
    }
    bool SoundOn() const override { return sound; }
    void PlaySound(Sound s) override {
        log.push_back(s == Sound::Pop1 ? "play Pop1" : "play Bonus");
    }
    void ShowMessage(const std::string& text) override {
        log.push_back("message " + text);
        if (onMessage) onMessage();
    }
    bool AskYesNo(const std::string& q) override {
        log.push_back("ask " + q);
        return answerYes;
    }
    std::optional<PlayerNames> AskPlayerNames() override {
        log.push_back("names dialog");
        return names;
    }
    void OfferBestEntry(const FinalResult& r) override {
        log.push_back("best entry " + std::to_string(r.Score) + " " + std::to_string(r.Seconds) +
                      " " + std::to_string(r.Shots));
        if (onOfferBestEntry) onOfferBestEntry();
    }
    void ShowRanking(const RankingEntry& a, const RankingEntry& b) override {
        log.push_back("ranking " + a.Name + ":" + std::to_string(a.Pairs) + " " + b.Name + ":" +
                      std::to_string(b.Pairs));
        if (onRanking) onRanking();
    }

  private:
    static std::string Name(StatusText t) {
        switch (t) {
            case StatusText::TimeLabel:
                return "TimeLabel";
            case StatusText::ShotsLabel:
                return "ShotsLabel";
            case StatusText::ScoreLabel:
                return "ScoreLabel";
            case StatusText::ImaginesLabel:
                return "ImaginesLabel";
            case StatusText::lbPlayer1:
                return "lbPlayer1";
            case StatusText::lbPlayer2:
                return "lbPlayer2";
        }
        return "?";
    }
    static std::string Name(ProgressBar b) {
        switch (b) {
            case ProgressBar::ProgBar:
                return "ProgBar";
            case ProgressBar::ProgBar1:
                return "ProgBar1";
            case ProgressBar::ProgBar2:
                return "ProgBar2";
        }
        return "?";
    }
};
