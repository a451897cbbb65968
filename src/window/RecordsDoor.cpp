// Opens the records dialogs for the engine and the menu, and gives the entry dialogs their crowd.
#include "RecordsDoor.h"

#include "BestEntry.h"
#include "BestEntryDialog.h"
#include "BestPlayersDialog.h"
#include "PlayerNamesDialog.h"
#include "SettingsDoor.h"
#include "SoundDoor.h"
#include "TwoPlayerEndDialog.h"

// Creates the records dialogs on demand, keeps them for reuse and runs them for the engine and the
// menu. Each getter asks dialogsAllowed_ before making its dialog and returns null while the
// answer is no, so callers check before use. Results flow from OfferBestEntry into the entry
// dialogs, whose callbacks play the crowd and pass the entered row to the settings. A polite
// ending sets ending_, which an offer already under way can still see. The settings, sound and
// window are held by reference and must outlive this object.
RecordsDoor::RecordsDoor(SettingsDoor& settings, SoundDoor& sound, std::function<bool()> soundOn,
                         std::function<bool()> dialogsAllowed, QWidget& window)
    : settings_(settings),
      sound_(sound),
      soundOn_(std::move(soundOn)),
      dialogsAllowed_(std::move(dialogsAllowed)),
      window_(window) {}

// The gate is asked only while no dialog exists; once made, the same one is returned. The window
// is its parent and so deletes it.
BestPlayersDialog* RecordsDoor::TableDialog() {
    if (!bestPlayers_ && dialogsAllowed_())
        bestPlayers_ = new BestPlayersDialog(settings_.Record().Best, &window_);
    return bestPlayers_;
}

BestEntryDialog* RecordsDoor::EntryDialogOf(EntryDialog kind) {
    const bool newRecord = kind == EntryDialog::NewRecord;
    // A reference to the member pointer, so the assignment below stores the new dialog for the
    // next call.
    BestEntryDialog*& form = newRecord ? newRecordEntry_ : topFiveEntry_;
    if (!form && dialogsAllowed_()) {
        // The table is dereferenced unchecked: this relies on the gate, which has just said yes,
        // giving the same answer inside TableDialog.
        form = new BestEntryDialog(kind, settings_.Record().Best, *TableDialog(), &window_);
        // Each entry dialog cheers with its own crowd, and only while sound is on.
        const SoundDoor::CrowdOf crowd =
            newRecord ? SoundDoor::CrowdOf::NewRecord : SoundDoor::CrowdOf::TopFive;
        // Runs later, when the dialog is activated, so the sound setting is the one in force then.
        // The crowd is captured by value because the local is gone by that time.
        form->OnActivate = [this, crowd] {
            if (soundOn_()) sound_.PlayCrowd(crowd);
        };
        form->OnEntered = [this](const EnteredRow& row) { settings_.NoteEntered(row); };
    }
    return form;
}

PlayerNamesDialog* RecordsDoor::NamesDialog() {
    if (!playerNames_ && dialogsAllowed_()) playerNames_ = new PlayerNamesDialog(&window_);
    return playerNames_;
}

TwoPlayerEndDialog* RecordsDoor::EndDialog() {
    if (!twoPlayerEnd_ && dialogsAllowed_()) twoPlayerEnd_ = new TwoPlayerEndDialog(&window_);
    return twoPlayerEnd_;
}

// Gives nothing both when the dialog may not be made and when it returns no names. Otherwise the
// names keep their order, player 1 first, converted to UTF-8.
std::optional<PlayerNames> RecordsDoor::AskPlayerNames() {
    PlayerNamesDialog* form = NamesDialog();
    if (!form) return std::nullopt;
    const auto names = form->AskNames();
    if (!names) return std::nullopt;
    return PlayerNames{(*names)[0].toStdString(), (*names)[1].toStdString()};
}

// Both dialogs are fetched up front, whichever the result may need. If either is null, the result
// is not offered.
void RecordsDoor::OfferBestEntry(const FinalResult& game) {
    const BestResult result{game.Score, game.Seconds, game.Shots};
    BestEntryDialog* newRecord = EntryDialogOf(EntryDialog::NewRecord);
    BestEntryDialog* topFive = EntryDialogOf(EntryDialog::TopFive);
    // ending_ is passed as a question rather than a value, so an ending that begins while a dialog
    // is open is still noticed.
    if (newRecord && topFive)
        ::OfferBestEntry(settings_.Record().Best, result, *newRecord, *topFive,
                         [this] { return ending_; });
}

void RecordsDoor::EndPolitely() {
    // Set before the open entry is answered, so that code resuming after the dialog closes already
    // finds it true.
    ending_ = true;
    AnswerOpenEntry();
}

// Skips dialogs never made or not showing, and leaves one open if EnterTypedName returns false.
void RecordsDoor::AnswerOpenEntry() {
    for (BestEntryDialog* form : {newRecordEntry_, topFiveEntry_}) {
        // Under the table the result is in already, and the table closes the entry itself.
        if (form && form->isVisible() && form->EnterTypedName()) form->accept();
    }
}

void RecordsDoor::ShowRanking(const RankingEntry& player1, const RankingEntry& player2) {
    // The ranking is a member kept between games, so the last game's two rows must go first.
    ranking_.Clear();
    ranking_.InsertRanked(QString::fromStdString(player1.Name), player1.Pairs);
    ranking_.InsertRanked(QString::fromStdString(player2.Name), player2.Pairs);
    TwoPlayerEndDialog* form = EndDialog();
    if (!form) return;
    form->Fill(ranking_);
    form->exec();
}

// Does nothing while the table dialog may not be made yet.
void RecordsDoor::ShowBestPlayers() {
    if (BestPlayersDialog* form = TableDialog()) ::ShowBestPlayers(*form);
}
