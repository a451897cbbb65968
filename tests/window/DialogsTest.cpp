// The quick help and About dialogs: their texts and layout, the buttons that close them,
// and the keys that must not.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QWindow>

#include "AboutBox.h"
#include "FlatButton.h"
#include "LinkImage.h"
#include "LinkLabel.h"
#include "ProjectLinks.h"
#include "QuickHelpDialog.h"
#include "ShadowLabel.h"
#include "UrlCatcher.h"

namespace {
// Shows the dialog modally without blocking, checks Enter and Esc leave it open, then
// closes it by its button and reports whether that accepted it.
bool KeysIgnoredAndButtonCloses(QDialog& dialog, const char* buttonName) {
    // open() returns at once, unlike exec(), so the test itself can go on to send keys and clicks.
    dialog.open();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // A plain QDialog rejects itself on Esc and presses its default button on Enter, so staying
    // open takes deliberate handling in the dialog.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(&dialog, key);
        EXPECT_TRUE(dialog.isVisible()) << "closed by key " << key;
    }
    auto* button = dialog.findChild<FlatButton*>(QLatin1String(buttonName));
    // A missing button is reported as a failure to the caller, since clicking a null widget would
    // crash the test.
    if (!button) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    // Being hidden is not enough: a dialog closed by rejection is hidden too, but its result is
    // Rejected.
    return !dialog.isVisible() && dialog.result() == QDialog::Accepted;
}
}  // namespace

// Closed by its button with the pointer on it, a dialog must come back with the button lit
// only if the pointer is still there: a hidden button is told of no leave.
TEST(QuickHelp, OkComesBackLitOnlyUnderThePointer) {
    const QColor lit(216, 190, 10);
    for (bool pointerStays : {false, true}) {
        SCOPED_TRACE(pointerStays ? "pointer stays" : "pointer moved away");
        QuickHelpDialog help;
        auto* ok = help.findChild<FlatButton*>(QStringLiteral("OKButton"));
        ASSERT_NE(ok, nullptr);
        help.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
        QCursor::setPos(ok->mapToGlobal(ok->rect().center()));
        ASSERT_TRUE(QTest::qWaitFor([ok] { return ok->IsLit(); }, 5000));
        QTest::mouseClick(ok, Qt::LeftButton);
        ASSERT_FALSE(help.isVisible());

        if (!pointerStays) QCursor::setPos(help.frameGeometry().bottomRight() + QPoint(100, 100));
        help.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
        if (pointerStays)
            EXPECT_TRUE(QTest::qWaitFor([ok] { return ok->IsLit(); }, 5000));
        else
            QCoreApplication::sendPostedEvents();  // whatever the showing set off has come
        EXPECT_EQ(ok->IsLit(), pointerStays);
        EXPECT_EQ(ok->grab().toImage().pixelColor(3, 3) == lit, pointerStays);
        help.close();
    }
}

TEST(QuickHelp, ShowsTheFourteenLinesCentredAndUntouchable) {
    QuickHelpDialog help;
    EXPECT_EQ(help.windowTitle(), QStringLiteral("Ajuda Rápida"));
    EXPECT_EQ(help.size(), QSize(329, 262));
    EXPECT_EQ(help.minimumSize(), help.maximumSize());
    const Qt::WindowFlags flags = help.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMinMaxButtonsHint);

    auto* memo = help.findChild<QTextEdit*>(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->geometry(), QRect(10, 6, 309, 209));
    EXPECT_FALSE(memo->isEnabled());
    EXPECT_TRUE(memo->isReadOnly());
    const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines, QuickHelpDialog::HelpLines());
    for (int i : {0, 5, 10}) EXPECT_TRUE(lines[i].isEmpty()) << i;
    EXPECT_EQ(lines[1], QStringLiteral("No tabuleiro há 48 pares de imagens escondidas "));
    EXPECT_EQ(lines[13], QStringLiteral("pois a pontuação depende destes dois factores."));
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) {
        EXPECT_TRUE(b.layout()->textOption().alignment() & Qt::AlignHCenter);
    }
    // All of it fits without scrolling.
    help.show();
    EXPECT_LE(memo->document()->size().height(), memo->viewport()->height());
    help.hide();

    auto* ok = help.findChild<FlatButton*>(QStringLiteral("OKButton"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->Caption(), QStringLiteral("OK"));
    EXPECT_EQ(ok->geometry(), QRect(122, 228, 86, 22));
    EXPECT_TRUE(KeysIgnoredAndButtonCloses(help, "OKButton"));
}

// The help has no close button, and a window manager that draws one all the same, or closes by a
// key, is refused: only its "OK" closes it, and the About box closes either way.
TEST(QuickHelp, OnlyItsOkClosesIt) {
    QuickHelpDialog help;
    help.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    EXPECT_FALSE(help.windowHandle()->close());
    EXPECT_TRUE(help.isVisible()) << "closed by the window manager";
    QTest::mouseClick(help.findChild<FlatButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    EXPECT_FALSE(help.isVisible());

    AboutBox about;
    about.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_TRUE(about.windowHandle()->close());
    EXPECT_FALSE(about.isVisible());
}

// The help's face is the buttons' face, as the other dialogs', whatever colour the desktop gives
// its windows.
TEST(QuickHelp, ItsFaceIsTheButtonFaceOfAnyDesktop) {
    const QPalette before = QApplication::palette();
    QPalette desktop = before;
    desktop.setColor(QPalette::Window, QColor(40, 60, 200));
    desktop.setColor(QPalette::Button, QColor(200, 190, 170));
    QApplication::setPalette(desktop);
    {
        QuickHelpDialog help;
        help.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
        // Below the text, left of the button: nothing but the face.
        EXPECT_EQ(help.grab().toImage().pixelColor(20, 240), QColor(200, 190, 170));
    }
    QApplication::setPalette(before);
}

TEST(About, ShowsNameVersionLogoAndAuthorWhereTheyBelong) {
    AboutBox about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Quelvara"));
    EXPECT_EQ(about.size(), QSize(236, 188));
    EXPECT_TRUE(about.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(about.windowFlags() & Qt::WindowMinMaxButtonsHint);

    const struct {
        const char* name;
        QRect place;
    } places[] = {
        {"RxLabel1", {39, 15, 159, 33}},  {"RxLabel2", {78, 47, 80, 23}},
        {"URLImage2", {58, 79, 120, 31}}, {"URLLabel1", {64, 110, 109, 19}},
        {"Bevel2", {33, 142, 171, 11}},   {"CloseButton", {75, 153, 86, 22}},
    };
    for (const auto& p : places) {
        auto* w = about.findChild<QWidget*>(QLatin1String(p.name));
        ASSERT_NE(w, nullptr) << p.name;
        EXPECT_EQ(w->geometry(), p.place) << p.name;
    }
    auto* title = about.findChild<ShadowLabel*>(QStringLiteral("RxLabel1"));
    auto* version = about.findChild<ShadowLabel*>(QStringLiteral("RxLabel2"));
    EXPECT_EQ(title->Text(), QStringLiteral("Quelvara"));
    EXPECT_EQ(version->Text(), QStringLiteral("Versão 2.0"));
    EXPECT_EQ(title->font().pixelSize(), 24);
    EXPECT_EQ(version->font().pixelSize(), 16);
    EXPECT_EQ(title->TextColour(), QColor(0, 128, 128));
    EXPECT_EQ(title->ShadowColour(), QColor(192, 192, 192));
    auto* author = about.findChild<LinkLabel*>(QStringLiteral("URLLabel1"));
    EXPECT_EQ(author->text(), ProjectLinks::kAuthorName);
    EXPECT_TRUE(author->font().bold());
    EXPECT_FALSE(author->font().underline());
    EXPECT_EQ(author->font().pixelSize(), 13);
    EXPECT_EQ(about.findChild<FlatButton*>(QStringLiteral("CloseButton"))->Caption(),
              QStringLiteral("Fechar"));
    EXPECT_EQ(about.grab().toImage().pixelColor(2, 2), QColor(Qt::white));
}

TEST(About, LinksOpenWithoutClosingAndFecharCloses) {
    UrlCatcher catcher;
    AboutBox about;
    about.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    QTest::mouseClick(about.findChild<LinkImage*>(QStringLiteral("URLImage2")), Qt::LeftButton);
    QTest::mouseClick(about.findChild<LinkLabel*>(QStringLiteral("URLLabel1")), Qt::LeftButton);
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(catcher.opened,
              (QList<QUrl>{QUrl(ProjectLinks::kWebSite), QUrl(ProjectLinks::kContactMail)}));

    EXPECT_TRUE(KeysIgnoredAndButtonCloses(about, "CloseButton"));
    // Reopened, it works the same way.
    EXPECT_TRUE(KeysIgnoredAndButtonCloses(about, "CloseButton"));
}
