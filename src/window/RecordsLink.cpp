// Opens the records dialogs for the engine and the menu, and gives the entry dialogs their crowd.
#include "RecordsLink.h"

#include "BestEntry.h"
#include "BestEntryDialog.h"
#include "BestPlayersDialog.h"
#include "PlayerNamesDialog.h"
#include "SettingsLink.h"
#include "SoundLink.h"
#include "TwoPlayerEndDialog.h"

// Creates each records dialog on first request, keeps its pointer for later requests, and gives
// null while none exists and dialogsAllowed_() says no, so callers check before use. The entry
// dialogs share the settings record's best table with the table dialog. A finished game goes
// through OfferBestEntry, which hands both entry dialogs and a way to read ending_ to the free
// function of the same name; EndPolitely raises that flag and answers an entry still open.
RecordsLink::RecordsLink(SettingsLink& settings, SoundLink& sound, std::function<bool()> soundOn,
                         std::function<bool()> dialogsAllowed, QWidget& window)
    : settings_(settings),
      sound_(sound),
      soundOn_(std::move(soundOn)),
      dialogsAllowed_(std::move(dialogsAllowed)),
      window_(window) {}

BestPlayersDialog* RecordsLink::TableDialog() {
    // Permission is asked only while there is no dialog; one already made is returned even if
    // dialogs are no longer allowed.
    if (!bestPlayers_ && dialogsAllowed_())
        bestPlayers_ = new BestPlayersDialog(settings_.Record().Best, &window_);
    return bestPlayers_;
}

BestEntryDialog* RecordsLink::EntryDialogOf(EntryDialog kind) {
    const bool newRecord = kind == EntryDialog::NewRecord;
    // A reference to the member pointer, so the dialog assigned below is kept for the next call.
    BestEntryDialog*& form = newRecord ? newRecordEntry_ : topFiveEntry_;
    if (!form && dialogsAllowed_()) {
        form = new BestEntryDialog(kind, settings_.Record().Best, *TableDialog(), &window_);
        // Each entry dialog cheers with its own crowd, and only while sound is on.
        const SoundLink::CrowdOf crowd =
            newRecord ? SoundLink::CrowdOf::NewRecord : SoundLink::CrowdOf::TopFive;
        form->OnActivate = [this, crowd] {
            if (soundOn_()) sound_.PlayCrowd(crowd);
        };
        form->OnEntered = [this](const EnteredRow& row) { settings_.NoteEntered(row); };
    }
    return form;
}

PlayerNamesDialog* RecordsLink::NamesDialog() {
    if (!playerNames_ && dialogsAllowed_()) playerNames_ = new PlayerNamesDialog(&window_);
    return playerNames_;
}

TwoPlayerEndDialog* RecordsLink::EndDialog() {
    if (!twoPlayerEnd_ && dialogsAllowed_()) twoPlayerEnd_ = new TwoPlayerEndDialog(&window_);
    return twoPlayerEnd_;
}

std::optional<PlayerNames> RecordsLink::AskPlayerNames() {
    PlayerNamesDialog* form = NamesDialog();
    if (!form) return std::nullopt;
    const auto names = form->AskNames();
    if (!names) return std::nullopt;
    return PlayerNames{(*names)[0].toStdString(), (*names)[1].toStdString()};
}

void RecordsLink::OfferBestEntry(const FinalResult& game) {
    const BestResult result{game.Score, game.Seconds, game.Shots};
    BestEntryDialog* newRecord = EntryDialogOf(EntryDialog::NewRecord);
    BestEntryDialog* topFive = EntryDialogOf(EntryDialog::TopFive);
    // The flag is read when the callback runs, not now, so an ending that begins while an entry is
    // open is still noticed.
    if (newRecord && topFive)
        ::OfferBestEntry(settings_.Record().Best, result, *newRecord, *topFive,
                         [this] { return ending_; });
}

void RecordsLink::EndPolitely() {
    // Raised before the entry is answered, so that whatever goes on after the accept already reads
    // true.
    ending_ = true;
    AnswerOpenEntry();
}

void RecordsLink::AnswerOpenEntry() {
    for (BestEntryDialog* form : {newRecordEntry_, topFiveEntry_}) {
        // Under the table the result is in already, and the table closes the entry itself.
        if (form && form->isVisible() && form->EnterTypedName()) form->accept();
    }
}

void RecordsLink::ShowRanking(const RankingEntry& player1, const RankingEntry& player2) {
    // The ranking outlives the call, so the previous game's rows must go first.
    ranking_.Clear();
    ranking_.InsertRanked(QString::fromStdString(player1.Name), player1.Pairs);
    ranking_.InsertRanked(QString::fromStdString(player2.Name), player2.Pairs);
    TwoPlayerEndDialog* form = EndDialog();
    if (!form) return;
    form->Fill(ranking_);
    form->exec();
}

void RecordsLink::ShowBestPlayers() {
    if (BestPlayersDialog* form = TableDialog()) ::ShowBestPlayers(*form);
}
