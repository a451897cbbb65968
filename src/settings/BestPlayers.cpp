// The five best one-player results and the rules that enter a new one.
#include "BestPlayers.h"

#include <optional>
#include <stdexcept>

#include "IntConvert.h"

EntryDialog ChooseEntryDialog(const BestTable& table, int32_t score) {
    if (StrToInt(table.BestScore[0]) < score) return EntryDialog::NewRecord;
    if (StrToInt(table.BestScore[BestTable::kRanks - 1]) < score) return EntryDialog::TopFive;
    return EntryDialog::None;
}

// With 500, 400, 300, 200, 100 stored, a score of 300 passes over 400 and its equal 300, beats 200
// and gets rank 4. Rank 5 is the answer left over, so its score is not read here.
int TopFiveRank(const BestTable& table, int32_t score) {
    for (int rank = 2; rank < BestTable::kRanks; ++rank) {
        if (StrToInt(table.BestScore[rank - 1]) < score) return rank;
    }
    return BestTable::kRanks;
}

void InsertBestRow(BestTable& table, int rank, const QString& name, const BestResult& result) {
    // Checked before any row moves, so a bad rank leaves the table as it was.
    if (rank < 1 || rank > BestTable::kRanks) throw std::out_of_range("best-players rank");
    // Runs from the bottom up so that each row is copied before it is overwritten. For rank 5 the
    // loop does nothing and the last row is simply replaced.
    for (int r = BestTable::kRanks - 1; r >= rank; --r) {
        table.BestName[r] = table.BestName[r - 1];
        table.BestScore[r] = table.BestScore[r - 1];
        table.BestSeconds[r] = table.BestSeconds[r - 1];
        table.BestShots[r] = table.BestShots[r - 1];
    }
    const int i = rank - 1;
    table.BestName[i] = name;
    table.BestScore[i] = QString::number(result.Score);
    table.BestSeconds[i] = QString::number(result.Seconds);
    table.BestShots[i] = QString::number(result.Shots);
}

namespace {

// Where a result goes in a table it is entered into afresh; none when it no longer earns a place.
std::optional<int> RankIn(const BestTable& table, const EnteredRow& row) {
    try {
        switch (ChooseEntryDialog(table, row.Result.Score)) {
            case EntryDialog::NewRecord:
                return 1;
            case EntryDialog::TopFive:
                return TopFiveRank(table, row.Result.Score);
            case EntryDialog::None:
                return std::nullopt;
        }
    } catch (const ConvertError&) {
    }
    // Reached only after a ConvertError, since every case above returns.
    return row.Rank;
}

}  // namespace

BestTable MergeBestTables(const BestTable& started, const BestTable& ours, const BestTable& stored,
                          const std::vector<EnteredRow>& entered) {
    // The comparison is of text in all four columns, so even a score respelled from "0" to "00"
    // counts as a change.
    if (stored == started) return ours;
    BestTable merged = stored;
    // Each row is ranked against the table that already holds the earlier ones: with 900 stored on
    // top, 1000 takes rank 1 and a following 950 then takes rank 2.
    for (const EnteredRow& row : entered)
        if (const std::optional<int> rank = RankIn(merged, row))
            InsertBestRow(merged, *rank, row.Name, row.Result);
    return merged;
}
