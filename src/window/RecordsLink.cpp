// Opens the records dialogs for the engine and the menu, and gives the entry dialogs their crowd.
#include "RecordsLink.h"

#include "BPInsert.h"
#include "BPUnit.h"
#include "BestEntry.h"
#include "EntryForm.h"
#include "MultiEnd.h"
#include "Names.h"
#include "SettingsLink.h"
#include "SoundLink.h"
#include "WWInsert.h"

RecordsLink::RecordsLink(SettingsLink& settings, SoundLink& sound, std::function<bool()> soundOn,
                         QWidget& window)
    : settings_(settings), sound_(sound), soundOn_(std::move(soundOn)), window_(window) {}

// Building every dialog up front cost a few milliseconds of every start for dialogs that most
// runs never show.
void RecordsLink::CreateDialogs() {
    dialogsAllowed_ = true;
}

TBPForm* RecordsLink::BestPlayersForm() {
    if (!BPForm && dialogsAllowed_) BPForm = new TBPForm(settings_.Record().Best, &window_);
    return BPForm;
}

TBPInsForm* RecordsLink::TopFiveEntryForm() {
    if (!BPInsForm && dialogsAllowed_) {
        BPInsForm = new TBPInsForm(settings_.Record().Best, *BestPlayersForm(), &window_);
        // Each entry dialog cheers with its own crowd, and only while sound is on.
        BPInsForm->OnActivate = [this] {
            if (soundOn_()) sound_.PlayCrowd(SoundLink::CrowdOf::TopFive);
        };
        BPInsForm->OnEntered = [this](const EnteredRow& row) { settings_.NoteEntered(row); };
    }
    return BPInsForm;
}

TWWInsForm* RecordsLink::NewRecordEntryForm() {
    if (!WWInsForm && dialogsAllowed_) {
        WWInsForm = new TWWInsForm(settings_.Record().Best, *BestPlayersForm(), &window_);
        WWInsForm->OnActivate = [this] {
            if (soundOn_()) sound_.PlayCrowd(SoundLink::CrowdOf::NewRecord);
        };
        WWInsForm->OnEntered = [this](const EnteredRow& row) { settings_.NoteEntered(row); };
    }
    return WWInsForm;
}

TNamesForm* RecordsLink::PlayerNamesForm() {
    if (!NamesForm && dialogsAllowed_) NamesForm = new TNamesForm(&window_);
    return NamesForm;
}

TMultiEndForm* RecordsLink::TwoPlayerEndForm() {
    if (!MultiEndForm && dialogsAllowed_) MultiEndForm = new TMultiEndForm(&window_);
    return MultiEndForm;
}

std::optional<PlayerNames> RecordsLink::AskPlayerNames() {
    TNamesForm* form = PlayerNamesForm();
    if (!form) return std::nullopt;
    const auto names = form->AskNames();
    if (!names) return std::nullopt;
    return PlayerNames{(*names)[0].toStdString(), (*names)[1].toStdString()};
}

void RecordsLink::OfferBestEntry(const FinalResult& result) {
    TWWInsForm* newRecord = NewRecordEntryForm();
    TBPInsForm* topFive = TopFiveEntryForm();
    if (newRecord && topFive)
        ::OfferBestEntry(settings_.Record().Best, result, *newRecord, *topFive,
                         [this] { return ending_; });
}

void RecordsLink::EndPolitely() {
    ending_ = true;
    AnswerOpenEntry();
}

void RecordsLink::AnswerOpenEntry() {
    for (EntryForm* form :
         {static_cast<EntryForm*>(WWInsForm), static_cast<EntryForm*>(BPInsForm)}) {
        // Under the table the result is in already, and the table closes the entry itself.
        if (form && form->isVisible() && form->EnterTypedName()) form->accept();
    }
}

void RecordsLink::ShowRanking(const RankingEntry& player1, const RankingEntry& player2) {
    ranking_.Clear();
    ranking_.InsertRanked(QString::fromStdString(player1.Name), player1.Pairs);
    ranking_.InsertRanked(QString::fromStdString(player2.Name), player2.Pairs);
    TMultiEndForm* form = TwoPlayerEndForm();
    if (!form) return;
    form->Fill(ranking_);
    form->exec();
}

void RecordsLink::ShowBestPlayers() {
    if (TBPForm* form = BestPlayersForm()) ::ShowBestPlayers(*form);
}
