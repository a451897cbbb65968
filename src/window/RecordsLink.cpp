// Opens the records dialogs for the engine and the menu, and gives the entry dialogs their crowd.
#include "RecordsLink.h"

#include "BPInsert.h"
#include "BPUnit.h"
#include "BestEntry.h"
#include "MultiEnd.h"
#include "Names.h"
#include "SettingsLink.h"
#include "SoundLink.h"
#include "WWInsert.h"

RecordsLink::RecordsLink(SettingsLink& settings, SoundLink& sound, std::function<bool()> soundOn,
                         QWidget& window)
    : settings_(settings), sound_(sound), soundOn_(std::move(soundOn)), window_(window) {}

void RecordsLink::CreateDialogs() {
    BestTable& table = settings_.Record().Best;
    BPForm = new TBPForm(table, &window_);
    BPInsForm = new TBPInsForm(table, *BPForm, &window_);
    WWInsForm = new TWWInsForm(table, *BPForm, &window_);
    NamesForm = new TNamesForm(&window_);
    MultiEndForm = new TMultiEndForm(&window_);

    // Each entry dialog cheers with its own crowd, and only while sound is on.
    WWInsForm->OnActivate = [this] {
        if (soundOn_()) sound_.PlayCrowd(SoundLink::CrowdOf::NewRecord);
    };
    BPInsForm->OnActivate = [this] {
        if (soundOn_()) sound_.PlayCrowd(SoundLink::CrowdOf::TopFive);
    };
}

std::optional<PlayerNames> RecordsLink::AskPlayerNames() {
    if (!NamesForm) return std::nullopt;
    const auto names = NamesForm->AskNames();
    if (!names) return std::nullopt;
    return PlayerNames{(*names)[0].toStdString(), (*names)[1].toStdString()};
}

void RecordsLink::OfferBestEntry(const FinalResult& result) {
    if (WWInsForm && BPInsForm) ::OfferBestEntry(settings_.Record().Best, result, *WWInsForm, *BPInsForm);
}

void RecordsLink::ShowRanking(const RankingEntry& player1, const RankingEntry& player2) {
    ranking_.Clear();
    ranking_.InsertRanked(QString::fromStdString(player1.Name), player1.Pairs);
    ranking_.InsertRanked(QString::fromStdString(player2.Name), player2.Pairs);
    if (!MultiEndForm) return;
    MultiEndForm->Fill(ranking_);
    MultiEndForm->exec();
}

void RecordsLink::ShowBestPlayers() {
    if (BPForm) ::ShowBestPlayers(*BPForm);
}
