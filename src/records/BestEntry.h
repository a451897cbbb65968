// Offering a finished one-player game to the best-players table, and showing the table.
#pragma once

#include "BestPlayers.h"

class TBPForm;
class TWWInsForm;
class TBPInsForm;

// Opens the entry dialog the score earns, if any, and returns when it is gone. A stored score
// that is not a number raises before any dialog opens.
void OfferBestEntry(const BestTable& table, const FinalResult& result, TWWInsForm& wwInsForm,
                    TBPInsForm& bpInsForm);

// The table as the menu shows it: no rank marked.
void ShowBestPlayers(TBPForm& bpForm);
