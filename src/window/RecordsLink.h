// The window's one door to the best-players and two-player dialogs.
#pragma once

#include <optional>

#include "GameView.h"
#include "SettingsLink.h"

class QWidget;

class RecordsLink {
public:
    RecordsLink(SettingsLink& settings, QWidget& window) : settings_(settings), window_(window) {}

    // Made hidden at program start, in the order the dialogs are created.
    void CreateDialogs();

    std::optional<PlayerNames> AskPlayerNames();
    void OfferBestEntry(const FinalResult& result);
    void ShowRanking(const RankingEntry& player1, const RankingEntry& player2);
    void ShowBestPlayers();

private:
    SettingsLink& settings_;
    QWidget& window_;
};
