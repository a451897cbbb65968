// The window's one door to the best-players and two-player dialogs.
#pragma once

#include <functional>
#include <optional>

#include "GameView.h"
#include "Ranking.h"

class QWidget;
class SettingsLink;
class SoundLink;
class TBPForm;
class TBPInsForm;
class TMultiEndForm;
class TNamesForm;
class TWWInsForm;

class RecordsLink {
public:
    RecordsLink(SettingsLink& settings, SoundLink& sound, std::function<bool()> soundOn,
                QWidget& window);

    // Made hidden at program start, in the order the dialogs have always been made.
    void CreateDialogs();

    std::optional<PlayerNames> AskPlayerNames();
    void OfferBestEntry(const FinalResult& result);
    void ShowRanking(const RankingEntry& player1, const RankingEntry& player2);
    void ShowBestPlayers();

private:
    SettingsLink& settings_;
    SoundLink& sound_;
    std::function<bool()> soundOn_;
    QWidget& window_;
    Ranking ranking_;

    TBPForm* BPForm = nullptr;
    TBPInsForm* BPInsForm = nullptr;
    TWWInsForm* WWInsForm = nullptr;
    TNamesForm* NamesForm = nullptr;
    TMultiEndForm* MultiEndForm = nullptr;
};
