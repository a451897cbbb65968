// Which entry dialog a final score opens and where the confirmed row lands.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "BestPlayers.h"
#include "IntConvert.h"
#include "Settings.h"

namespace {

using Scores = std::array<const char*, 5>;

// Starts from the best table of a default settings record and replaces only the five score texts,
// so names, seconds and shots keep their defaults. The merge cases lean on this when they expect
// "Anonimo" in every row nobody changed.
BestTable TableOf(const Scores& scores) {
    BestTable table = SettingsRecord().Best;
    for (size_t i = 0; i < scores.size(); ++i) table.BestScore[i] = scores[i];
    return table;
}

// One score offered to one table. When no dialog opens, `after` is left as {} and holds null
// pointers; the test returns before it would read them.
struct EntryCase {
    const char* name;
    Scores before;
    int32_t score;
    EntryDialog dialog;
    int rank;  // 0 when nothing is entered
    Scores after;
};

// A parameterised suite is registered under its instantiation's prefix, as Cases/BestEntryRules,
// so the plain TEST cases further down can use the same name without clashing with it.
class BestEntryRules : public testing::TestWithParam<EntryCase> {};

// The same steps the entry dialogs take on "OK".
TEST_P(BestEntryRules, DialogRankAndTable) {
    // The rank is 1-based throughout, as the player sees it, while the table's arrays count from
    // 0. Scores are compared as text, so a stored "007" has to move down unchanged rather than
    // come back as "7".
    const EntryCase& c = GetParam();
    BestTable table = TableOf(c.before);
    const EntryDialog dialog = ChooseEntryDialog(table, c.score);
    // A fatal check: with the wrong dialog, the rank and the table after it would mean nothing.
    ASSERT_EQ(dialog, c.dialog);
    // Without a dialog there is no rank, and the code below would index the names with rank - 1.
    if (dialog == EntryDialog::None) return;
    // A new record takes rank 1 without asking TopFiveRank; only the top-five dialog needs the
    // rank worked out.
    const int rank = dialog == EntryDialog::NewRecord ? 1 : TopFiveRank(table, c.score);
    EXPECT_EQ(rank, c.rank);
    InsertBestRow(table, rank, "Novo", BestResult{c.score, 60, 70});
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(table.BestScore[i], c.after[i]) << "rank " << i + 1;
    EXPECT_EQ(table.BestName[static_cast<size_t>(rank - 1)], "Novo");
}

// In "Middle", 750 does not beat 900 but does beat the last row's 500, so the top-five dialog
// opens. 900 and 800 are not below 750 and 700 is, which gives rank 3, and the old 500 drops out.
// A tie goes below its equal, so a tie with rank 5 has no row left and opens nothing.
// "HandEditedOutOfOrder" shows that rank 1 alone decides a new record: 45 beats the 10 there
// although 50 stands below it. Case names become part of the test names, so they must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BestEntryRules,
    testing::Values(
        EntryCase{"DefaultTable",
                  {"0", "0", "0", "0", "0"},
                  1,
                  EntryDialog::NewRecord,
                  1,
                  {"1", "0", "0", "0", "0"}},
        EntryCase{"ZeroOnDefaultTable", {"0", "0", "0", "0", "0"}, 0, EntryDialog::None, 0, {}},
        EntryCase{"EqualToRankOneGoesBelowIt",
                  {"900", "800", "700", "600", "500"},
                  900,
                  EntryDialog::TopFive,
                  2,
                  {"900", "900", "800", "700", "600"}},
        // A tie ranks below the stored row at every rank, not only the first.
        EntryCase{"EqualToRankTwoGoesBelowIt",
                  {"900", "800", "700", "600", "500"},
                  800,
                  EntryDialog::TopFive,
                  3,
                  {"900", "800", "800", "700", "600"}},
        EntryCase{"EqualToRankThreeGoesBelowIt",
                  {"900", "800", "700", "600", "500"},
                  700,
                  EntryDialog::TopFive,
                  4,
                  {"900", "800", "700", "700", "600"}},
        EntryCase{"EqualToRankFourGoesBelowIt",
                  {"900", "800", "700", "600", "500"},
                  600,
                  EntryDialog::TopFive,
                  5,
                  {"900", "800", "700", "600", "600"}},
        EntryCase{
            "EqualToRankFive", {"900", "800", "700", "600", "500"}, 500, EntryDialog::None, 0, {}},
        EntryCase{"Middle",
                  {"900", "800", "700", "600", "500"},
                  750,
                  EntryDialog::TopFive,
                  3,
                  {"900", "800", "750", "700", "600"}},
        EntryCase{"LastPlace",
                  {"900", "800", "700", "600", "500"},
                  550,
                  EntryDialog::TopFive,
                  5,
                  {"900", "800", "700", "600", "550"}},
        EntryCase{"HandEditedOutOfOrder",
                  {"10", "50", "40", "30", "20"},
                  45,
                  EntryDialog::NewRecord,
                  1,
                  {"45", "10", "50", "40", "30"}},
        EntryCase{"StoredTextsConverted",
                  {"$10", " 9", "007", "+5", "-1"},
                  8,
                  EntryDialog::TopFive,
                  3,
                  {"$10", " 9", "8", "007", "+5"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rank 1 is the first score compared, so text there that is no number raises at once, whatever the
// other rows hold. The message quotes the stored text.
TEST(BestEntryRules, LettersAtRankOneRaise) {
    const BestTable table = TableOf({"abc", "0", "0", "0", "0"});
    try {
        ChooseEntryDialog(table, 100);
        // Reached only when nothing was thrown; FAIL also leaves the test.
        FAIL() << "no error raised";
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
}

TEST(BestEntryRules, ScoresAreConvertedOnlyWhenTheirTurnComes) {
    // Rank 5 is not looked at when rank 1 is beaten.
    EXPECT_EQ(ChooseEntryDialog(TableOf({"10", "0", "0", "0", ""}), 11), EntryDialog::NewRecord);
    // 5 does not beat the 10 at rank 1, so rank 5 is compared next, and its empty text cannot be
    // converted.
    EXPECT_THROW(ChooseEntryDialog(TableOf({"10", "0", "0", "0", ""}), 5), ConvertError);
    const BestTable table = TableOf({"900", "800", "x", "600", "500"});
    // 850 is not above 900 but is above 800, so the search stops at rank 2, one row before the
    // "x".
    EXPECT_EQ(TopFiveRank(table, 850), 2);
    // 750 passes both 900 and 800 and so reaches the "x" at rank 3.
    EXPECT_THROW(TopFiveRank(table, 750), ConvertError);
}

// Each cell is marked with its column's letter and its row's number, so a column that moved by a
// different amount from the others, or landed in another column, would show.
TEST(InsertBestRow, MovesWholeRowsAndWritesDecimalNumbers) {
    BestTable table = SettingsRecord().Best;
    for (size_t i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1);
        table.BestName[i] = "P" + n;
        table.BestScore[i] = "S" + n;
        table.BestSeconds[i] = "T" + n;
        table.BestShots[i] = "C" + n;
    }
    // Rows 2 to 4 move down one and row 5 is lost. The empty name and the negative score are
    // stored as given, without a replacement or a lower limit.
    InsertBestRow(table, 2, "", BestResult{-7, 3600, 123});
    const std::array<QString, 5> names{"P1", "", "P2", "P3", "P4"};
    const std::array<QString, 5> scores{"S1", "-7", "S2", "S3", "S4"};
    const std::array<QString, 5> seconds{"T1", "3600", "T2", "T3", "T4"};
    const std::array<QString, 5> shots{"C1", "123", "C2", "C3", "C4"};
    EXPECT_EQ(table.BestName, names);
    EXPECT_EQ(table.BestScore, scores);
    EXPECT_EQ(table.BestSeconds, seconds);
    EXPECT_EQ(table.BestShots, shots);

    // Entering at rank 5 replaces only the last row. P3, moved to index 3 by the first insertion,
    // must stay there, and the blanks around the new name are kept.
    InsertBestRow(table, 5, "  last ", BestResult{1, 2, 3});
    EXPECT_EQ(table.BestName[3], "P3");
    EXPECT_EQ(table.BestName[4], "  last ");
    // Ranks run from 1 to 5; one past the end is refused with an exception.
    EXPECT_THROW(InsertBestRow(table, 6, "x", BestResult{}), std::out_of_range);
}

// One run of the game against what another wrote meanwhile. `names` tells whose row is whose:
// "Outro" for a row changed in the file, the entered name for this run's row, "Anonimo" for an
// untouched one.
struct MergeCase {
    const char* name;
    Scores started;  // the table when this run read the file
    std::vector<EnteredRow> entered;
    Scores stored;  // the file's table at the close
    Scores merged;
    std::array<const char*, 5> names;
};

// Shares its name with the function under test, which therefore has to be called with a leading ::
// in the test body.
class MergeBestTables : public testing::TestWithParam<MergeCase> {};

// This run's table is its start's with its rows entered as the dialogs enter them; the result
// must hold the stored table's rows and this run's, each where the rules put it.
TEST_P(MergeBestTables, KeepsTheStoredRowsAndRanksThisRunsOnesAmongThem) {
    const MergeCase& c = GetParam();
    const BestTable started = TableOf(c.started);
    BestTable ours = started;
    // The order matters: each rank counts in the table as the earlier rows left it. In
    // "TwoResultsInTheirOrder" the second row's rank 2 makes sense only once "Novo" stands at rank
    // 1.
    for (const EnteredRow& row : c.entered) InsertBestRow(ours, row.Rank, row.Name, row.Result);
    BestTable stored = TableOf(c.stored);
    // Rows whose score text differs from the start count as written by someone else and get a name
    // of their own, so that equal scores can still be told apart after the merge.
    for (int i = 0; i < 5; ++i)
        if (stored.BestScore[i] != started.BestScore[i]) stored.BestName[i] = "Outro";
    // The leading :: reaches the function; the plain name would find the fixture class, which this
    // test derives from.
    const BestTable merged = ::MergeBestTables(started, ours, stored, c.entered);
    // The expected texts go through TableOf so that both sides are arrays of QString and compare
    // by content.
    EXPECT_EQ(merged.BestScore, TableOf(c.merged).BestScore);
    std::array<QString, 5> names;
    for (int i = 0; i < 5; ++i) names[i] = QLatin1String(c.names[i]);
    EXPECT_EQ(merged.BestName, names);
}

// Shared by several cases so that these differ only in what the file holds at the close: the same
// 900 stays first over 700 but goes second under 1000 or an equal 900.
const EnteredRow kNew900{1, "Novo", BestResult{900, 5, 6}};
// Rank 4 is where 550 falls in a table of 900, 800, 700, 500, 500: below 700 and above the first
// 500.
const EnteredRow kTop550{4, "Top", BestResult{550, 5, 6}};

// The rank is worked out again against the stored scores. In
// "AResultNoLongerAmongTheFiveIsDropped", 550 had rank 4, but the file now ends in 600 and 600, so
// no row is left for it. In "TwoResultsInTheirOrder" both entered scores are 900: "Novo" goes
// below 950, and "Segundo" goes below its equal, "Novo". In the last case "abc" cannot be
// compared, so 550 keeps rank 4 and pushes one 500 out.
INSTANTIATE_TEST_SUITE_P(Cases, MergeBestTables,
                         testing::Values(
                             // Nobody else wrote: exactly this run's table, even one out of order.
                             MergeCase{"StoredAsStarted",
                                       {"10", "50", "40", "30", "20"},
                                       {{1, "Novo", {45, 1, 1}}},
                                       {"10", "50", "40", "30", "20"},
                                       {"45", "10", "50", "40", "30"},
                                       {"Novo", "Anonimo", "Anonimo", "Anonimo", "Anonimo"}},
                             MergeCase{"NothingEnteredKeepsTheStoredTable",
                                       {"0", "0", "0", "0", "0"},
                                       {},
                                       {"700", "0", "0", "0", "0"},
                                       {"700", "0", "0", "0", "0"},
                                       {"Outro", "Anonimo", "Anonimo", "Anonimo", "Anonimo"}},
                             MergeCase{"ANewRecordStaysFirst",
                                       {"0", "0", "0", "0", "0"},
                                       {kNew900},
                                       {"700", "0", "0", "0", "0"},
                                       {"900", "700", "0", "0", "0"},
                                       {"Novo", "Outro", "Anonimo", "Anonimo", "Anonimo"}},
                             MergeCase{"ANewRecordBeatenMeanwhileGoesSecond",
                                       {"0", "0", "0", "0", "0"},
                                       {kNew900},
                                       {"1000", "0", "0", "0", "0"},
                                       {"1000", "900", "0", "0", "0"},
                                       {"Outro", "Novo", "Anonimo", "Anonimo", "Anonimo"}},
                             MergeCase{"EqualScoresStayBelowTheStoredOne",
                                       {"0", "0", "0", "0", "0"},
                                       {kNew900},
                                       {"900", "0", "0", "0", "0"},
                                       {"900", "900", "0", "0", "0"},
                                       {"Outro", "Novo", "Anonimo", "Anonimo", "Anonimo"}},
                             MergeCase{"AResultNoLongerAmongTheFiveIsDropped",
                                       {"900", "800", "700", "500", "500"},
                                       {kTop550},
                                       {"900", "800", "700", "600", "600"},
                                       {"900", "800", "700", "600", "600"},
                                       {"Anonimo", "Anonimo", "Anonimo", "Outro", "Outro"}},
                             MergeCase{"TwoResultsInTheirOrder",
                                       {"0", "0", "0", "0", "0"},
                                       {kNew900, {2, "Segundo", {900, 1, 1}}},
                                       {"950", "0", "0", "0", "0"},
                                       {"950", "900", "900", "0", "0"},
                                       {"Outro", "Novo", "Segundo", "Anonimo", "Anonimo"}},
                             // No number to compare with: the rank the result took in this run.
                             MergeCase{"AStoredScoreThatIsNoNumberKeepsTheRankTakenHere",
                                       {"900", "800", "700", "500", "500"},
                                       {kTop550},
                                       {"abc", "800", "700", "500", "500"},
                                       {"abc", "800", "700", "550", "500"},
                                       {"Outro", "Anonimo", "Anonimo", "Top", "Anonimo"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
