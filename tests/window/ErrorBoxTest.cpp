// An error escaping an event handler ends in the default error box, and the program goes on.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "TestSupport.h"

// Throws std::runtime_error from zero-delay timer callbacks and checks the message box each one
// ends in. The throw happens inside the event loop that qWaitFor runs, so the box opens there too,
// and a ModalBoxes handler queued beforehand reads it and presses OK.
TEST(ErrorBox, ErrorFromAHandlerIsShownAndTheNextEventStillRuns) {
    struct Seen {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
    } seen;
    ModalBoxes boxes;
    boxes.Next([&seen](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        // The fields are copied before the click, while the box is certainly still there to be
        // read; the title also tells the wait below that the box came.
        seen = {box->windowTitle(), box->text(), box->icon(),
                static_cast<int>(box->buttons().size())};
        box->button(QMessageBox::Ok)->click();
    });

    bool laterRan = false;
    QTimer::singleShot(0, [] { throw std::runtime_error("Cannot create file /tmp/x/som.mid"); });
    QTimer::singleShot(50, [&laterRan] { laterRan = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !seen.title.isEmpty() && laterRan; }, 5000));

    EXPECT_EQ(seen.title, QStringLiteral("Quelvara"));
    // The box shows the exception's what() with a full stop added.
    EXPECT_EQ(seen.text, QStringLiteral("Cannot create file /tmp/x/som.mid."));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_TRUE(laterRan);
}

TEST(ErrorBox, ShowsUtf8TextWhole) {
    QString text;
    ModalBoxes boxes;
    boxes.Next([&text](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QTimer::singleShot(0, [] { throw std::runtime_error("Não foi possível abrir"); });
    EXPECT_TRUE(QTest::qWaitFor([&text] { return !text.isEmpty(); }, 5000));
    // Comparing the accented letters proves the bytes of what() were decoded as UTF-8.
    EXPECT_EQ(text, QStringLiteral("Não foi possível abrir."));
}
