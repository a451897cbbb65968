// The best-players dialogs as the player meets them: entry, marking, and the table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include "BestEntry.h"
#include "BestEntryDialog.h"
#include "BestPlayersDialog.h"
#include "BoxFit.h"
#include "FlatButton.h"
#include "IntConvert.h"
#include "ModalBoxes.h"
#include "ModalSteps.h"
#include "Settings.h"
#include "ShadowLabel.h"

namespace {

// Plays the dialogs for entering a result and for showing the best players, and checks labels,
// colours, drawn pixels and the table behind them. A test first queues in `boxes` what to do when
// a dialog comes up, then makes the call that shows it and waits; the queued code looks at the
// dialog and closes it so that the call can return. The fixture's dialogs work on one shared
// table, which tests change beforehand and read afterwards.
const QColor kRed(255, 0, 0);

QColor TextColour(const QWidget* widget) {
    return widget->palette().color(QPalette::WindowText);
}

// A drawing of a label's text and the box around its ink (empty when nothing is drawn).
struct Drawn {
    QImage image;
    QRect ink;
};

// Grows the box by one pixel's rectangle for each pixel that differs from the ground: ink at (3,
// 5) and (10, 7) alone gives columns 3 to 10, rows 5 to 7. Both kinds of drawing are brought to
// RGB32 here, so that they can be compared later.
Drawn InkOf(const QImage& drawing, const QColor& ground) {
    Drawn drawn{drawing.convertToFormat(QImage::Format_RGB32), {}};
    for (int x = 0; x < drawn.image.width(); ++x)
        for (int y = 0; y < drawn.image.height(); ++y)
            if (drawn.image.pixelColor(x, y) != ground) drawn.ink |= QRect(x, y, 1, 1);
    return drawn;
}

// The label as the player sees it.
Drawn Draw(QLabel& label) {
    // The ground must be the colour the label is painted on, or its whole area would count as ink.
    return InkOf(label.grab().toImage(), label.palette().color(QPalette::Window));
}

// The text as its own direction reads it (the first letter with a direction sets the line's),
// drawn by hand at the left edge of a label like the one given.
Drawn AsItReads(const QLabel& label, const QString& text) {
    const QColor ground = label.palette().color(QPalette::Window);
    QImage image(label.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels; without the fill they would be taken for ink.
    image.fill(ground);
    QPainter painter(&image);
    painter.setFont(label.font());
    painter.setPen(label.palette().color(QPalette::WindowText));
    // AlignAbsolute keeps left at the left. Without it Qt mirrors the alignment for right-to-left
    // text, and the line would go to the other edge.
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    painter.drawText(QRectF(image.rect()), text, option);
    // The painter has to let go of the image before its pixels are read.
    painter.end();
    return InkOf(image, ground);
}

// Compares only what lies inside the two ink boxes, so the same text drawn a few pixels further
// along still counts as the same. Where it starts is checked separately.
bool SameInk(const Drawn& a, const Drawn& b) {
    return a.image.copy(a.ink) == b.image.copy(b.ink);
}

// The members' order matters: the dialogs are built from `table`, and the entry dialogs from
// `tableDialog` as well, so those must exist first and go last.
class BestDialogs : public testing::Test {
  protected:
    BestTable table = SettingsRecord().Best;
    BestPlayersDialog tableDialog{table};
    BestEntryDialog newRecord{EntryDialog::NewRecord, table, tableDialog};
    BestEntryDialog topFive{EntryDialog::TopFive, table, tableDialog};
    int crowdSounds = 0;
    ModalBoxes boxes;

    BestDialogs() {
        // Counts the times an entry dialog is activated. Tests read a count of 0 as proof that no
        // entry dialog was shown.
        newRecord.OnActivate = [this] { ++crowdSounds; };
        topFive.OnActivate = [this] { ++crowdSounds; };
    }

    // Finds a label by object name: a column's prefix and a rank from 1. The table's arrays count
    // from 0, so BestName[2] is "n3", BestShots[0] is "sh1", BestSeconds[4] is "t5" and
    // BestScore[1] is "sc2". An unknown name gives null, which callers do not check.
    QLabel* Label(const char* name) const { return tableDialog.findChild<QLabel*>(name); }

    // Sets the scores only; names, times and clicks stay as they were.
    void SetScores(const std::array<const char*, 5>& scores) {
        for (size_t i = 0; i < scores.size(); ++i) table.BestScore[i] = scores[i];
    }

    // Types the name into the entry dialog, clicks "OK", and reads the table it brings up.
    void EnterName(BestEntryDialog& form, const QString& name, std::function<void()> onTable) {
        // Only queues the two answers, so it must be called before OfferBestEntry. The code runs
        // after this method has returned, which is why the name and `onTable` are captured by
        // value; `form` is a reference and has to live on.
        boxes
            .Next(form,
                  [&form, name] {
                      // The box still holds the default or the last name, and insert() would add
                      // to it.
                      form.NameEdit->clear();
                      // As if typed (the length limit holds); QTest cannot type non-ASCII keys.
                      form.NameEdit->insert(name);
                      QTest::mouseClick(form.OkButton, Qt::LeftButton);
                  })
            .Next(tableDialog, [this, onTable] {
                // Runs before the click that closes the table, so the caller's checks see it on
                // screen.
                onTable();
                QTest::mouseClick(tableDialog.findChild<FlatButton*>(), Qt::LeftButton);
            });
    }

    // Reads the mark from the screen, as the red ranks in rising order; an empty list means that
    // no row is marked.
    std::vector<int> MarkedRanks() const {
        std::vector<int> marked;
        for (int rank = 1; rank <= 5; ++rank)
            if (TextColour(tableDialog.RankLabel(rank)) == kRed) marked.push_back(rank);
        return marked;
    }
};

TEST_F(BestDialogs, TableShowsItsTextsAndColours) {
    EXPECT_EQ(tableDialog.windowTitle(), "Quelvara");
    for (const char* heading : {"Jogador", "Cliques", "Tempo", "Pontos"}) {
        const auto labels = tableDialog.findChildren<QLabel*>();
        const auto it = std::find_if(labels.begin(), labels.end(),
                                     [&](QLabel* l) { return l->text() == heading; });
        // Stops the test here when the heading is missing, since the next line dereferences the
        // iterator.
        ASSERT_NE(it, labels.end()) << heading;
        EXPECT_EQ(TextColour(*it), QColor(0, 0, 128)) << heading;
        EXPECT_TRUE((*it)->font().bold());
    }
    for (int rank = 1; rank <= 5; ++rank) {
        const QString r = QString::number(rank);
        EXPECT_EQ(Label(qPrintable("o" + r))->text(), r + ".");
        // Only the place number is in plain type; the row's four values are bold.
        EXPECT_FALSE(Label(qPrintable("o" + r))->font().bold());
        const QColor colour = rank == 1 ? QColor(0, 128, 0) : QColor(0, 128, 128);
        for (const char* column : {"n", "sh", "t", "sc"}) {
            QLabel* label = Label(qPrintable(column + r));
            EXPECT_EQ(TextColour(label), colour) << column << rank;
            EXPECT_TRUE(label->font().bold());
        }
        EXPECT_TRUE(Label(qPrintable("n" + r))->alignment() & Qt::AlignLeft);
        EXPECT_TRUE(Label(qPrintable("sc" + r))->alignment() & Qt::AlignRight);
    }
    auto* title = tableDialog.findChild<ShadowLabel*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Text(), "TOP Melhores Jogadores");
    EXPECT_EQ(title->TextColour(), QColor(128, 128, 128));  // grey over a white shadow
    EXPECT_EQ(title->ShadowColour(), QColor(255, 255, 255));
}

TEST_F(BestDialogs, TableCopiesTheRowsAtEveryShowing) {
    // Looks like markup, to show that the label prints the tags as typed instead of making the
    // name bold.
    table.BestName[2] = "<b>Rui</b>";
    // Must show with its zeros: the table displays the stored text, not a number read from it.
    table.BestScore[1] = "007";
    table.BestSeconds[4] = "61";
    table.BestShots[0] = "";
    boxes.Next(tableDialog, [this] {
        EXPECT_EQ(Label("n3")->text(), "<b>Rui</b>");
        EXPECT_EQ(Label("n3")->textFormat(), Qt::PlainText);
        EXPECT_EQ(Label("sc2")->text(), "007");
        EXPECT_EQ(Label("t5")->text(), "61");
        EXPECT_EQ(Label("sh1")->text(), "");
        Snapshot(tableDialog, "TBPForm");
        tableDialog.close();
    });
    ShowBestPlayers(tableDialog);
    // Changed between two showings of the same dialog, so rows copied once at construction would
    // still say "<b>Rui</b>".
    table.BestName[2] = "Ana";
    boxes.Next(tableDialog, [this] {
        EXPECT_EQ(Label("n3")->text(), "Ana");
        QTest::mouseClick(tableDialog.findChild<FlatButton*>(), Qt::LeftButton);
    });
    ShowBestPlayers(tableDialog);
    EXPECT_FALSE(tableDialog.isVisible());
}

TEST_F(BestDialogs, NewRecordIsEnteredAndMarkedThenTheMenuShowsNoMark) {
    // This name has exactly 25 characters, the most the box takes, so it must arrive uncut.
    EnterName(newRecord, QString::fromUtf8("João Maria Silva Pereiras"), [this] {
        EXPECT_TRUE(newRecord.isVisible()) << "the entry dialog stays beneath the table";
        EXPECT_EQ(Label("n1")->text(), QString::fromUtf8("João Maria Silva Pereiras"));
        EXPECT_EQ(MarkedRanks(), std::vector<int>{1});
        Snapshot(tableDialog, "TBPForm-marked");
    });
    // The result's numbers are points, seconds and clicks, in that order, as the stored texts
    // below show.
    OfferBestEntry(table, BestResult{4321, 75, 60}, newRecord, topFive);
    EXPECT_FALSE(newRecord.isVisible());
    EXPECT_EQ(crowdSounds, 1);
    EXPECT_EQ(table.BestName[0], QString::fromUtf8("João Maria Silva Pereiras"));
    EXPECT_EQ(table.BestScore[0], "4321");
    EXPECT_EQ(table.BestSeconds[0], "75");
    EXPECT_EQ(table.BestShots[0], "60");
    EXPECT_EQ(table.BestName[1], "Anonimo");

    boxes.Next(tableDialog, [this] {
        // The mark belongs to the entry just made; opening the table by itself afterwards must not
        // bring it back.
        EXPECT_EQ(MarkedRanks(), std::vector<int>{});
        tableDialog.close();
    });
    ShowBestPlayers(tableDialog);
}

TEST_F(BestDialogs, TopFiveEntryTakesItsRank) {
    SetScores({"900", "800", "700", "600", "500"});
    EnterName(topFive, "", [this] { EXPECT_EQ(MarkedRanks(), std::vector<int>{3}); });
    // 750 lies between 800 and 700, so it takes rank 3, index 2; 700 and 600 move down and 500
    // drops out.
    OfferBestEntry(table, BestResult{750, 10, 20}, newRecord, topFive);
    EXPECT_EQ(table.BestScore, (std::array<QString, 5>{"900", "800", "750", "700", "600"}));
    EXPECT_EQ(table.BestName[2], "") << "an empty name is entered as such";
    // A later entry in a different dialog moves the mark.
    EnterName(newRecord, "Ana", [this] { EXPECT_EQ(MarkedRanks(), std::vector<int>{1}); });
    // 1000 beats the 900 at the top, so this result goes to the new record dialog instead.
    OfferBestEntry(table, BestResult{1000, 1, 1}, newRecord, topFive);
}

// As the game ends (a logout, say): the result is entered with the name in the box and no dialog
// shown, each result once, and every later result of the run too; the rows entered are reported.
TEST_F(BestDialogs, AnEndingEntersEachResultWithTheTypedNameUnasked) {
    std::vector<int> reported;
    newRecord.OnEntered = topFive.OnEntered = [&reported](const EnteredRow& row) {
        reported.push_back(row.Result.Score);
    };
    // Passed as the last argument, this answers that the game is ending, so OfferBestEntry enters
    // the result without waiting for a player. No dialog is queued in `boxes` for this test.
    const auto ending = [] { return true; };
    newRecord.NameEdit->setText("Zelda");
    OfferBestEntry(table, BestResult{900, 1, 1}, newRecord, topFive, ending);
    EXPECT_FALSE(newRecord.isVisible());
    // The result was already entered by the call above, so a second try must report false and
    // leave the table alone.
    EXPECT_FALSE(newRecord.EnterTypedName()) << "entered twice";
    topFive.NameEdit->setText("Yara");
    OfferBestEntry(table, BestResult{800, 1, 1}, newRecord, topFive, ending);
    newRecord.NameEdit->setText("Xavi");
    // 1000 goes in above 900 and 800, so Xavi comes before Zelda and Yara in the table, while
    // `reported` keeps the order of entry: 900, 800, 1000.
    OfferBestEntry(table, BestResult{1000, 1, 1}, newRecord, topFive, ending);
    EXPECT_EQ(table.BestName,
              (std::array<QString, 5>{"Xavi", "Zelda", "Yara", "Anonimo", "Anonimo"}));
    EXPECT_EQ(reported, (std::vector<int>{900, 800, 1000}));
    EXPECT_EQ(crowdSounds, 0) << "a dialog was shown";
}

TEST_F(BestDialogs, ScoresThatEnterNothingOpenNoDialog) {
    SetScores({"900", "800", "700", "600", "500"});
    // Equal to the fifth score is not enough: a result has to beat it.
    OfferBestEntry(table, BestResult{500, 1, 1}, newRecord, topFive);
    EXPECT_EQ(crowdSounds, 0);
    table.BestScore[0] = "abc";
    // Caught by hand rather than with EXPECT_THROW, because the message is checked too.
    try {
        OfferBestEntry(table, BestResult{5000, 1, 1}, newRecord, topFive);
        FAIL() << "no error raised";
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
    // Still 0: the unreadable top score raised its error before a dialog came up.
    EXPECT_EQ(crowdSounds, 0);
}

TEST_F(BestDialogs, ClosingTheEntryDialogEntersNothing) {
    // A copy by value, to compare with after the dialog has had its chance to change the table.
    const BestTable before = table;
    boxes.Next(newRecord, [this] {
        // Typed first, so that closing the window is shown to discard a changed name as well.
        QTest::keyClicks(newRecord.NameEdit, "Rui");
        newRecord.close();
    });
    OfferBestEntry(table, BestResult{10, 1, 1}, newRecord, topFive);
    EXPECT_EQ(table.BestName, before.BestName);
    EXPECT_EQ(table.BestScore, before.BestScore);
    EXPECT_FALSE(tableDialog.isVisible());
}

TEST_F(BestDialogs, BadStoredScoreKeepsTheTopFiveDialogOpen) {
    SetScores({"900", "800", "x", "600", "500"});
    boxes.Next(topFive, [this] {
        // Called directly and not through a click, because an exception must not pass through Qt's
        // event handling. The unreadable "x" at rank 3 did not keep the dialog from opening; it is
        // met only when the entry is confirmed.
        EXPECT_THROW(topFive.ConfirmEntry(), ConvertError);
        EXPECT_TRUE(topFive.isVisible());
        EXPECT_FALSE(tableDialog.isVisible());
        // The failed entry left the dialog open, so it has to be closed here for OfferBestEntry to
        // return.
        topFive.close();
    });
    OfferBestEntry(table, BestResult{750, 1, 1}, newRecord, topFive);
    EXPECT_EQ(table.BestScore, (std::array<QString, 5>{"900", "800", "x", "600", "500"}));
}

TEST_F(BestDialogs, NameBoxes) {
    for (BestEntryDialog* form : std::initializer_list<BestEntryDialog*>{&newRecord, &topFive}) {
        EXPECT_EQ(form->windowTitle(), "Top");
        EXPECT_EQ(form->NameEdit->text(), "Anonimo");
        EXPECT_EQ(form->NameEdit->maxLength(), 25);
        EXPECT_TRUE(form->NameEdit->font().bold());
        EXPECT_EQ(form->NameEdit->palette().color(QPalette::Text), QColor(0, 0, 128));
    }
    QStringList lines;
    for (QLabel* label : newRecord.findChildren<QLabel*>()) lines << label->text();
    // Compares the whole list, so an extra label or a changed order fails too.
    EXPECT_EQ(lines, (QStringList{QString::fromUtf8("Atingiste uma excelente pontuação!"),
                                  QString::fromUtf8("Coloca o teu nome aí na caixa.")}));
    lines.clear();
    for (QLabel* label : topFive.findChildren<QLabel*>()) lines << label->text();
    EXPECT_EQ(lines, (QStringList{QString::fromUtf8("Como fizeste uma boa pontuação,"),
                                  QString::fromUtf8("coloca o teu nome aí na caixa...")}));

    // 30 letters go to a box that takes 25, so the last five are cut.
    EnterName(newRecord, QString(30, u'a'), [] {});
    OfferBestEntry(table, BestResult{10, 1, 1}, newRecord, topFive);
    EXPECT_EQ(table.BestName[0], QString(25, u'a'));
    // The next entry offers the last name typed in that dialog, and only in that one.
    boxes.Next(newRecord, [this] {
        EXPECT_EQ(newRecord.focusWidget(), newRecord.NameEdit);
        EXPECT_EQ(newRecord.NameEdit->text(), QString(25, u'a'));
        Snapshot(newRecord, "TWWInsForm");
        newRecord.close();
    });
    // 20 beats the 10 entered above, so the same dialog comes up again.
    OfferBestEntry(table, BestResult{20, 1, 1}, newRecord, topFive);
    EXPECT_EQ(topFive.NameEdit->text(), "Anonimo");
    SetScores({"900", "800", "700", "600", "500"});
    boxes.Next(topFive, [this] {
        Snapshot(topFive, "TBPInsForm");
        topFive.close();
    });
    // 600 beats the fifth score, 500, but not the first, 900, so the top five dialog is the one
    // shown.
    OfferBestEntry(table, BestResult{600, 1, 1}, newRecord, topFive);
}

// The longest names the entry box takes show whole in the table; a longer one from a
// hand-edited file ends in "…" and shows whole as a tooltip. No name runs into the numbers.
TEST_F(BestDialogs, LongNamesShowWholeOrElidedNeverOverTheNumbers) {
    // W is among the widest letters, and 25 is the box's limit, so this stands for the widest name
    // a player can type.
    const QString widest(25, u'W');
    const QString handEdited = widest + QStringLiteral(" e mais um apelido");
    table.BestName[0] = QStringLiteral("Maximiliano Albuquerque W");
    table.BestName[1] = widest;
    table.BestName[2] = handEdited;
    boxes.Next(tableDialog, [&] {
        for (const char* name : {"n1", "n2", "n3"}) {
            QLabel* label = Label(name);
            EXPECT_LE(label->geometry().right(), Label("sh1")->geometry().left()) << name;
            // A label clips text that is too wide without a sign, so the text's width is measured
            // against the label's.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << name;
        }
        EXPECT_EQ(Label("n1")->text(), table.BestName[0]);
        EXPECT_EQ(Label("n2")->text(), widest);
        // Only a shortened name gets a tooltip; one that fits must have none.
        EXPECT_TRUE(Label("n2")->toolTip().isEmpty());
        EXPECT_TRUE(Label("n3")->text().endsWith(QChar(0x2026)));
        EXPECT_EQ(Label("n3")->toolTip(), handEdited);
        // Room for long names must not be won by pushing the rows' panel past the dialog's edge.
        EXPECT_TRUE(tableDialog.rect().contains(Label("sc1")->parentWidget()->geometry()));
        Snapshot(tableDialog, "TBPForm-long-names");
        tableDialog.close();
    });
    ShowBestPlayers(tableDialog);
}

// Every name starts at the column's left edge, whatever the direction of its text, and still
// reads as its own direction has it. A number column keeps its text at the right the same way.
TEST_F(BestDialogs, TextsKeepTheirColumnsSideWhateverTheirDirection) {
    const QString names[] = {
        QString::fromUtf8("דוד כהן"),
        QString::fromUtf8("محمد علي"),
        QString::fromUtf8("שרה Silva 7"),  // right to left first, then left to right
        QStringLiteral("Ana"),
    };
    for (size_t i = 0; i < std::size(names); ++i) table.BestName[i] = names[i];
    // Letters in a number column can come only from an edited file; here they test that
    // right-to-left text stays at the right there.
    table.BestScore[0] = QString::fromUtf8("مئة");
    boxes.Next(tableDialog, [&] {
        for (size_t i = 0; i < std::size(names); ++i) {
            QLabel& label = *Label(qPrintable("n" + QString::number(i + 1)));
            const Drawn drawn = Draw(label);
            // An empty QRect has left() 0 and would pass the next check, so a label that draws
            // nothing is ruled out first.
            ASSERT_FALSE(drawn.ink.isEmpty()) << i;
            EXPECT_LE(drawn.ink.left(), 2)
                << "name " << i << " starts at column " << drawn.ink.left();
            // The right starting edge alone would not show that the words stand in the wrong
            // order, so the drawn shapes are compared as well.
            EXPECT_TRUE(SameInk(drawn, AsItReads(label, names[i])))
                << "name " << i << " reads differently";
        }
        QLabel& score = *Label("sc1");
        const Drawn drawn = Draw(score);
        // The last column of pixels is width - 1, so the ink may end up to two pixels short of it:
        // in a label 60 wide, at 57 or later.
        EXPECT_GE(drawn.ink.right(), score.width() - 3) << "score ends at " << drawn.ink.right();
        Snapshot(tableDialog, "TBPForm-right-to-left");
        tableDialog.close();
    });
    ShowBestPlayers(tableDialog);
}

// A number from a hand-edited file too long for its column ends in "…" and shows whole as a
// tooltip, as a long name does; numbers that fit show as they are.
TEST_F(BestDialogs, LongNumbersAreCutWithATooltip) {
    const QString longScore = QStringLiteral("1234567890123456789012345678901234567890");
    table.BestScore[0] = longScore;
    table.BestSeconds[1] = longScore.left(20);
    // Eleven characters, the lowest 32-bit number, and already too long for the clicks column.
    table.BestShots[2] = QStringLiteral("-2147483648");
    table.BestScore[3] = QStringLiteral("4321");
    boxes.Next(tableDialog, [&] {
        const struct {
            const char* label;
            QString whole;
        } cut[] = {
            {"sc1", table.BestScore[0]}, {"t2", table.BestSeconds[1]}, {"sh3", table.BestShots[2]}};
        for (const auto& c : cut) {
            QLabel* label = Label(c.label);
            EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << c.label;
            // Without its final "…" the text must be the beginning of the stored one, so a cut at
            // the front or in the middle fails.
            EXPECT_TRUE(c.whole.startsWith(label->text().chopped(1))) << c.label;
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << c.label;
            EXPECT_EQ(label->toolTip().toStdString(), c.whole.toStdString()) << c.label;
        }
        EXPECT_EQ(Label("sc4")->text(), "4321");
        EXPECT_TRUE(Label("sc4")->toolTip().isEmpty());
        Snapshot(tableDialog, "TBPForm-long-numbers");
        tableDialog.close();
    });
    ShowBestPlayers(tableDialog);
}

// 25 wide letters fit the name box: with the cursor at the end, the first is still in view.
TEST_F(BestDialogs, NameBoxShowsTheLongestNameWhole) {
    for (BestEntryDialog* form : std::initializer_list<BestEntryDialog*>{&newRecord, &topFive}) {
        boxes.Next(*form, [form] {
            EXPECT_TRUE(ShowsWholeWithWideLetters(*form->NameEdit));
            const QRect box = form->NameEdit->geometry();
            EXPECT_TRUE(form->rect().contains(box));
            // QRect::right() is the last column inside the box, hence the - 1: in a dialog 300
            // wide, a box from 50 to 249 leaves 50 on both sides. One pixel of difference is
            // allowed for an odd remainder.
            EXPECT_LE(std::abs(box.left() - (form->width() - 1 - box.right())), 1)
                << "the name box stands off the dialog's middle";
            // Its two lines above the box, inside the dialog.
            int linesAbove = 0;
            for (const QLabel* line : form->findChildren<QLabel*>())
                if (form->rect().contains(line->geometry()) &&
                    line->geometry().bottom() < box.top() && !line->text().isEmpty())
                    ++linesAbove;
            EXPECT_EQ(linesAbove, 2);
            const QRect ok = form->OkButton->geometry();
            EXPECT_LE(std::abs(ok.left() - (form->width() - 1 - ok.right())), 1)
                << "\"OK\" stands off the dialog's middle";
            // Shown in the middle of the screen, as every dialog of the game is.
            EXPECT_LE((form->geometry().center() - form->screen()->availableGeometry().center())
                          .manhattanLength(),
                      2);
            form->close();
        });
        // Shown directly, without a result to enter, since only the layout matters here.
        form->exec();
    }
}

TEST_F(BestDialogs, EnterAndEscCloseNothing) {
    for (QDialog* dialog : {static_cast<QDialog*>(&tableDialog), static_cast<QDialog*>(&newRecord),
                            static_cast<QDialog*>(&topFive)}) {
        boxes.Next(*dialog, [dialog] {
            // A plain QDialog is closed by Esc, and Return or Enter can press its default button,
            // so all three keys are tried.
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                // Keys go where a player's would, to the widget with the focus, or to the dialog
                // itself when nothing in it has the focus.
                QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
                QTest::keyClick(target, key);
                EXPECT_TRUE(dialog->isVisible()) << dialog->windowTitle().toStdString();
            }
            // As the keys must leave the dialog open, exec() returns only through this close.
            dialog->close();
        });
        dialog->exec();
    }
    EXPECT_EQ(table.BestName[0], "Anonimo");
}

}  // namespace
