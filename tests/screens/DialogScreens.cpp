// Every dialog in each state a player meets it in, as the pictures kept beside the tests show it.
#include <gtest/gtest.h>

#include <QCursor>
#include <QLineEdit>
#include <QTest>

#include "AboutBox.h"
#include "BestEntryDialog.h"
#include "BestPlayersDialog.h"
#include "FlatButton.h"
#include "PlayerNamesDialog.h"
#include "QuickHelpDialog.h"
#include "Ranking.h"
#include "ScreenPicture.h"
#include "TwoPlayerEndDialog.h"
#include "Typing.h"

namespace {

// The widest letters a name is likely to hold, as many as a box takes.
QString Widest(int letters) {
    return QString(letters, QLatin1Char('W'));
}

BestTable Scores(const std::array<int, BestTable::kRanks>& scores) {
    BestTable table;
    for (size_t i = 0; i < scores.size(); ++i) {
        table.BestName[i] = QStringLiteral("Jogador %1").arg(i + 1);
        table.BestScore[i] = QString::number(scores[i]);
        table.BestSeconds[i] = QString::number(100 + 20 * int(i));
        table.BestShots[i] = QString::number(60 + 5 * int(i));
    }
    return table;
}

TEST(DialogScreens, BestPlayersTable) {
    // A first start's table, as the menu shows it.
    BestTable table;
    BestPlayersDialog dialog(table);
    ExpectPicture(QStringLiteral("best-players-fresh"), ShownPicture(dialog));

    // A result just entered at rank 3, marked.
    table = Scores({900, 800, 700, 600, 500});
    InsertBestRow(table, 3, QStringLiteral("Conceição"), {750, 95, 48});
    dialog.ClearRankMarks();
    dialog.MarkRank(3);
    ExpectPicture(QStringLiteral("best-players-marked"), ShownPicture(dialog));

    // A hand-edited file: the longest names a box takes and more, the longest numbers, an
    // empty name, letters where a number belongs.
    table.BestName = {Widest(25), Widest(40), QString(), QStringLiteral("Ângela Conceição Lopes"),
                      QStringLiteral("Anonimo")};
    table.BestScore = {QStringLiteral("2147483647"), QStringLiteral("-2147483648"),
                       QStringLiteral("007"), QStringLiteral("abc"), QString()};
    table.BestSeconds = {QStringLiteral("2147483647"), QStringLiteral("0"),
                         QStringLiteral("99999999999999"), QStringLiteral("1"), QString()};
    table.BestShots = {QStringLiteral("2147483647"), QStringLiteral("48"), QStringLiteral("-1"),
                       QStringLiteral("12345"), QString()};
    dialog.ClearRankMarks();
    dialog.MarkRank(1);
    ExpectPicture(QStringLiteral("best-players-long"), ShownPicture(dialog));
}

TEST(DialogScreens, EntryDialogs) {
    BestTable table;
    BestPlayersDialog tableDialog(table);
    for (const auto& [kind, name] : {std::pair{EntryDialog::NewRecord, "entry-new-record"},
                                     std::pair{EntryDialog::TopFive, "entry-top-five"}}) {
        BestEntryDialog dialog(kind, table, tableDialog);
        dialog.SetResult({750, 95, 48});
        // As it opens: "Anonimo" offered, chosen, so that typing replaces it.
        ExpectPicture(QLatin1String(name), ShownPicture(dialog));
        // Typed over it, more letters than the box takes.
        ExpectPicture(QLatin1String(name) + QStringLiteral("-long"), ShownPicture(dialog, [&] {
                          Type(dialog.NameEdit, Widest(BestEntryDialog::kMaxNameLength + 5));
                      }));
    }
}

TEST(DialogScreens, PlayerNames) {
    PlayerNamesDialog dialog;
    ExpectPicture(QStringLiteral("player-names"), ShownPicture(dialog));
    // The first name typed over, more letters than the box takes; the second one given.
    dialog.Player2Edit->setText(QStringLiteral("Conceição"));
    ExpectPicture(QStringLiteral("player-names-long"), ShownPicture(dialog, [&] {
                      dialog.Player1Edit->selectAll();
                      Type(dialog.Player1Edit, Widest(PlayerNamesDialog::kMaxNameLength + 5));
                  }));
}

TEST(DialogScreens, Ranking) {
    TwoPlayerEndDialog dialog;
    Ranking ranking;
    ranking.InsertRanked(QStringLiteral("Um"), 30);
    ranking.InsertRanked(QStringLiteral("Dois"), 18);
    dialog.Fill(ranking);
    ExpectPicture(QStringLiteral("ranking"), ShownPicture(dialog));
    ranking.Clear();
    ranking.InsertRanked(Widest(PlayerNamesDialog::kMaxNameLength), 0);
    ranking.InsertRanked(QString(), 48);
    dialog.Fill(ranking);
    ExpectPicture(QStringLiteral("ranking-long"), ShownPicture(dialog));
}

TEST(DialogScreens, QuickHelpAndAbout) {
    QuickHelpDialog help;
    ExpectPicture(QStringLiteral("quick-help"), ShownPicture(help));
    AboutBox about;
    ExpectPicture(QStringLiteral("about"), ShownPicture(about));
    // The pointer on "Fechar" lights it; taken away again, for the pictures that follow.
    ExpectPicture(QStringLiteral("about-close-lit"), ShownPicture(about, [&about] {
                      auto* close = about.findChild<FlatButton*>(QStringLiteral("CloseButton"));
                      QCursor::setPos(close->mapToGlobal(close->rect().center()));
                      EXPECT_TRUE(QTest::qWaitFor([close] { return close->IsLit(); }));
                  }));
    QCursor::setPos(0, 0);
}

}  // namespace
