// The records dialogs are not part of this build yet: nothing is asked or shown.
#include "RecordsLink.h"

void RecordsLink::CreateDialogs() {}

std::optional<PlayerNames> RecordsLink::AskPlayerNames() { return std::nullopt; }

void RecordsLink::OfferBestEntry(const FinalResult&) {}

void RecordsLink::ShowRanking(const RankingEntry&, const RankingEntry&) {}

void RecordsLink::ShowBestPlayers() {}
