// The two-player names dialog and the final ranking dialog.
#include <gtest/gtest.h>

#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "BoxFit.h"
#include "FlatButton.h"
#include "ModalBoxes.h"
#include "ModalSteps.h"
#include "PlayerNamesDialog.h"
#include "Ranking.h"
#include "ShadowLabel.h"
#include "TwoPlayerEndDialog.h"

namespace {

using Names = std::array<QString, 2>;

TEST(NamesDialog, OfferedNamesAndLimits) {
    PlayerNamesDialog form;
    EXPECT_EQ(form.windowTitle(), "Jogadores");
    const auto* title = form.findChild<ShadowLabel*>();
    EXPECT_EQ(title->Text(), "Nome dos Jogadores");
    EXPECT_EQ(title->TextColour(), QColor(0, 128, 128));  // teal over a silver shadow
    EXPECT_EQ(title->ShadowColour(), QColor(192, 192, 192));
    EXPECT_EQ(form.Player1Edit->text(), "Um");
    EXPECT_EQ(form.Player2Edit->text(), "Dois");
    EXPECT_EQ(form.Player1Edit->maxLength(), 10);
    EXPECT_EQ(form.Player2Edit->maxLength(), 10);
    ModalBoxes boxes;
    // The answer is queued before `AskNames`, which returns only once the dialog has closed;
    // queued after it, nothing would be there to click OK.
    boxes.Next(form, [&form] {
        EXPECT_EQ(form.focusWidget(), form.Player1Edit);
        Snapshot(form, "TNamesForm");
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
    });
    EXPECT_EQ(form.AskNames(), (Names{"Um", "Dois"}));
}

// One form is shown twice, so the second showing starts from what the first left in the boxes.
TEST(NamesDialog, OkTakesTheBoxesAndTheCloseButtonNothing) {
    PlayerNamesDialog form;
    ModalBoxes boxes;
    boxes.Next(form, [&form] {
        form.Player1Edit->clear();
        // Seventeen letters are typed, but the box stops at ten, the space included: "Maria Joan".
        QTest::keyClicks(form.Player1Edit, "Maria Joana Silva");
        form.Player2Edit->clear();
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
    });
    EXPECT_EQ(form.AskNames(), (Names{"Maria Joan", ""}));

    // The second box is still empty from the first showing, so typing "Rui" leaves exactly that. A
    // plain QDialog closes on Escape; here the dialog has to stay up after each key, or the typing
    // below would reach a closed form.
    boxes.Next(form, [&form] {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(form.focusWidget(), key);
            EXPECT_TRUE(form.isVisible());
        }
        QTest::keyClicks(form.Player2Edit, "Rui");
        form.close();
    });
    // No value at all tells a closed dialog from one confirmed with an empty name, as above.
    EXPECT_EQ(form.AskNames(), std::nullopt);
    // What was typed stays in the box for the next showing, confirmed or not.
    EXPECT_EQ(form.Player2Edit->text(), "Rui");
}

// Ten wide letters, the longest name the boxes take, show whole inside the frame.
TEST(NamesDialog, BoxesShowTheLongestNameWhole) {
    PlayerNamesDialog form;
    ModalBoxes boxes;
    // Measured while the dialog is up: a hidden box does not repaint, so its text would not scroll
    // and the cursor positions would mean nothing.
    boxes.Next(form, [&form] {
        for (QLineEdit* box : {form.Player1Edit, form.Player2Edit}) {
            EXPECT_TRUE(ShowsWholeWithWideLetters(*box)) << box->objectName().toStdString();
            // A widget's geometry is in its parent's coordinates, hence the comparison with the
            // parent's own rectangle.
            EXPECT_TRUE(box->parentWidget()->rect().contains(box->geometry()));
        }
        EXPECT_TRUE(form.rect().contains(form.OkButton->geometry()));
        form.close();
    });
    form.AskNames();
}

TEST(RankingDialog, ShowsTheRankingInItsOrder) {
    TwoPlayerEndDialog form;
    EXPECT_EQ(form.windowTitle(), "Fim");
    EXPECT_EQ(form.findChild<ShadowLabel*>()->Text(), "Fim do Jogo");
    EXPECT_EQ(form.NameList->frameShape(), QFrame::NoFrame);
    EXPECT_GT(form.NameList->width(), form.ScoreList->width());
    // Room for three rows of 13 pixels, the row height checked below.
    EXPECT_GE(form.NameList->height(), 3 * 13);

    Ranking ranking;
    ranking.InsertRanked("Ana", 20);
    ranking.InsertRanked("Rui", 28);
    // Filled three times over: each `Fill` has to replace the rows, as adding to them would leave
    // six instead of two.
    form.Fill(ranking);
    ranking.Clear();
    ranking.InsertRanked("", 24);
    ranking.InsertRanked("", 24);
    form.Fill(ranking);
    ranking.Clear();
    // The lower score goes in first, so "Rui" with 30 on the top row shows the order comes from
    // the scores.
    ranking.InsertRanked("Ana", 18);
    ranking.InsertRanked("Rui", 30);
    form.Fill(ranking);
    // Stops the test here when a row is missing, since `item` would then give null to the lines
    // below.
    ASSERT_EQ(form.NameList->count(), 2);
    ASSERT_EQ(form.ScoreList->count(), 2);
    EXPECT_EQ(form.NameList->item(0)->text(), "Rui");
    EXPECT_EQ(form.ScoreList->item(0)->text(), "30");
    EXPECT_EQ(form.NameList->item(1)->text(), "Ana");
    EXPECT_EQ(form.ScoreList->item(1)->text(), "18");

    ModalBoxes boxes;
    boxes.Next(form, [&form] {
        EXPECT_EQ(form.NameList->visualItemRect(form.NameList->item(0)).height(), 13);
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            QTest::keyClick(&form, key);
            EXPECT_TRUE(form.isVisible());
        }
        Snapshot(form, "TMultiEndForm");
        QTest::mouseClick(form.findChild<FlatButton*>(), Qt::LeftButton);
    });
    form.exec();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.NameList->count(), 2) << "the rows stay after closing";
}

}  // namespace
