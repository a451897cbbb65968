// The five best one-player results and the rules that enter a new one.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// A finished one-player game as the table keeps it.
struct BestResult {
    int32_t Score = 0;
    int32_t Seconds = 0;
    int32_t Shots = 0;
};

// Index 0 is rank 1. Every column is text, kept exactly as read from the settings file; only
// the scores are converted, and only when compared. A fresh table, what a file without one
// gives, has every row "Anonimo" with nothing scored.
struct BestTable {
    static constexpr int kRanks = 5;
    static std::array<QString, kRanks> Filled(const QString& value) {
        std::array<QString, kRanks> column;
        column.fill(value);
        return column;
    }

    std::array<QString, kRanks> BestName = Filled(QStringLiteral("Anonimo"));
    std::array<QString, kRanks> BestScore = Filled(QStringLiteral("0"));
    std::array<QString, kRanks> BestSeconds = Filled(QStringLiteral("0"));
    std::array<QString, kRanks> BestShots = Filled(QStringLiteral("0"));

    bool operator==(const BestTable&) const = default;
};

// A result entered into the table during this run, at the rank it took then.
struct EnteredRow {
    int Rank = 1;
    QString Name;
    BestResult Result;
};

enum class EntryDialog { None, NewRecord, TopFive };

// Rank 1 is compared first, then rank 5; equal scores do not beat a stored one. A stored score
// that is not a number raises ConvertError.
EntryDialog ChooseEntryDialog(const BestTable& table, int32_t score);

// For a result already known to beat rank 5 but not rank 1: the first of ranks 2..4 it beats,
// else 5. Each score is converted only when its turn comes.
int TopFiveRank(const BestTable& table, int32_t score);

// Rows at and below rank (1..5) move one place down, the last dropping out.
void InsertBestRow(BestTable& table, int rank, const QString& name, const BestResult& result);

// The table to store at the close: this run's own table when the stored one is still the one the
// run started from; otherwise (another copy of the game closed meanwhile) the stored table with
// this run's rows entered again, in their order, by the rules above, five rows kept. A row whose
// rank cannot be worked out (a stored score that is no number) keeps the rank it took here.
BestTable MergeBestTables(const BestTable& started, const BestTable& ours, const BestTable& stored,
                          const std::vector<EnteredRow>& entered);
