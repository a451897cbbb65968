// Offering a finished one-player game to the best-players table, and showing the table.
#include "BestEntry.h"

#include "BPInsert.h"
#include "BPUnit.h"
#include "WWInsert.h"

void OfferBestEntry(const BestTable& table, const FinalResult& result, TWWInsForm& wwInsForm,
                    TBPInsForm& bpInsForm) {
    EntryForm* form = nullptr;
    switch (ChooseEntryDialog(table, result.Score)) {
        case EntryDialog::NewRecord:
            form = &wwInsForm;
            break;
        case EntryDialog::TopFive:
            form = &bpInsForm;
            break;
        case EntryDialog::None:
            return;
    }
    form->SetResult(result);
    form->exec();
}

void ShowBestPlayers(TBPForm& bpForm) {
    bpForm.ClearRankMarks();
    bpForm.exec();
}
