// The window's one door to the best-players and two-player dialogs.
#pragma once

#include <functional>
#include <optional>

#include "BestPlayers.h"
#include "GameView.h"
#include "Ranking.h"

class QWidget;
class SettingsDoor;
class SoundDoor;
class BestPlayersDialog;
class TwoPlayerEndDialog;
class PlayerNamesDialog;
class BestEntryDialog;

class RecordsDoor {
  public:
    // Each dialog is made when first needed once `dialogsAllowed` says so, the window's one gate,
    // and then kept with its state for the rest of the run; before that none is made or shown.
    RecordsDoor(SettingsDoor& settings, SoundDoor& sound, std::function<bool()> soundOn,
                std::function<bool()> dialogsAllowed, QWidget& window);

    // The session is ending: a result waiting in an entry dialog now, or offered from now on,
    // is entered with the name in the box, as if the player had answered.
    void EndPolitely();
    // As the session may end: a result waiting in an entry dialog is entered with the name in
    // the box and the dialog closed. Later results are asked for as usual.
    void AnswerOpenEntry();

    std::optional<PlayerNames> AskPlayerNames();
    void OfferBestEntry(const FinalResult& result);
    void ShowRanking(const RankingEntry& player1, const RankingEntry& player2);
    void ShowBestPlayers();

  private:
    SettingsDoor& settings_;
    SoundDoor& sound_;
    std::function<bool()> soundOn_;
    std::function<bool()> dialogsAllowed_;
    QWidget& window_;
    Ranking ranking_;
    bool ending_ = false;

    // Each made on first use, once; null while dialogs are not allowed yet.
    BestPlayersDialog* TableDialog();
    BestEntryDialog* EntryDialogOf(EntryDialog kind);
    PlayerNamesDialog* NamesDialog();
    TwoPlayerEndDialog* EndDialog();

    BestPlayersDialog* bestPlayers_ = nullptr;
    BestEntryDialog* topFiveEntry_ = nullptr;
    BestEntryDialog* newRecordEntry_ = nullptr;
    PlayerNamesDialog* playerNames_ = nullptr;
    TwoPlayerEndDialog* twoPlayerEnd_ = nullptr;
};
