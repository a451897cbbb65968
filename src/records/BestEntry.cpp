// Offering a finished one-player game to the best-players table, and showing the table.
#include "BestEntry.h"

#include "BestEntryDialog.h"
#include "BestPlayersDialog.h"

void OfferBestEntry(const BestTable& table, const BestResult& result, BestEntryDialog& newRecord,
                    BestEntryDialog& topFive, const std::function<bool()>& ending) {
    BestEntryDialog* form = nullptr;
    switch (ChooseEntryDialog(table, result.Score)) {
        case EntryDialog::NewRecord:
            form = &newRecord;
            break;
        case EntryDialog::TopFive:
            form = &topFive;
            break;
        case EntryDialog::None:
            return;
    }
    form->SetResult(result);
    const auto endingNow = [&ending] { return ending && ending(); };
    // A close by the window's button enters nothing; an ending that closed it enters the name.
    if (endingNow() || (form->exec() != QDialog::Accepted && endingNow())) form->EnterTypedName();
}

void ShowBestPlayers(BestPlayersDialog& tableDialog) {
    tableDialog.ClearRankMarks();
    tableDialog.exec();
}
