// The shared type: which of its forms leave the weight to the window a control lies on.
#include <gtest/gtest.h>

#include <QLabel>

#include "FlatButton.h"
#include "Look.h"

// Flat buttons take the weight of their dialog, while labels and boxes fix their own: mixing
// the two up turns text bold or plain in some window on some desktop.
TEST(Look, OnlyTheOpenWeightFollowsTheWindow) {
    for (const bool windowBold : {false, true}) {
        QWidget window;
        window.setFont(Look::TextFont(windowBold));
        FlatButton button(QStringLiteral("OK"), &window);
        QLabel plain(&window);
        plain.setFont(Look::TextFont());
        QLabel bold(&window);
        bold.setFont(Look::TextFont(true));
        EXPECT_EQ(button.font().bold(), windowBold);
        EXPECT_FALSE(plain.font().bold()) << "window bold: " << windowBold;
        EXPECT_TRUE(bold.font().bold()) << "window bold: " << windowBold;
    }
}
