// Offering a finished one-player game to the best-players table, and showing the table.
#pragma once

#include <functional>

#include "BestPlayers.h"

class BestPlayersDialog;
class BestEntryDialog;

// Opens the entry dialog the score earns, if any, and returns when it is gone. A stored score
// that is not a number raises before any dialog opens. While `ending` says the game is ending,
// the dialog is answered with the name in its box instead: not shown at all, or, when the ending
// came while it was open, as it closes.
void OfferBestEntry(const BestTable& table, const BestResult& result, BestEntryDialog& newRecord,
                    BestEntryDialog& topFive, const std::function<bool()>& ending = {});

// The table as the menu shows it: no rank marked.
void ShowBestPlayers(BestPlayersDialog& tableDialog);
