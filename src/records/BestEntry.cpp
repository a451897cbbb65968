// Offering a finished one-player game to the best-players table, and showing the table.
#include "BestEntry.h"

#include "BPInsert.h"
#include "BPUnit.h"
#include "WWInsert.h"

void OfferBestEntry(const BestTable& table, const FinalResult& result, TWWInsForm& wwInsForm,
                    TBPInsForm& bpInsForm, const std::function<bool()>& ending) {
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
    const auto endingNow = [&ending] { return ending && ending(); };
    // A close by the window's button enters nothing; an ending that closed it enters the name.
    if (endingNow() || (form->exec() != QDialog::Accepted && endingNow())) form->EnterTypedName();
}

void ShowBestPlayers(TBPForm& bpForm) {
    bpForm.ClearRankMarks();
    bpForm.exec();
}
