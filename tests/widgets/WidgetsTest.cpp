// The dialogs' shared widgets: the flat button's click rule and look, the shadow label,
// and the links handed to the desktop.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QTest>
#include <vector>

#include "CentredMessageBox.h"
#include "FlatButton.h"
#include "LinkImage.h"
#include "LinkLabel.h"
#include "ShadowLabel.h"
#include "UrlCatcher.h"

namespace {
// Compared exactly with pixels grabbed from a button, so they must change together with the
// colours the button paints. The face at rest is not fixed here: the tests read it from the
// button's palette.
const QColor kLit(216, 190, 10);
const QColor kBorder(153, 143, 130);

// A desktop whose style puts its stock icons on dialog buttons, for as long as it lives.
class IconButtonsStyle : public QProxyStyle {
  public:
    // Answers a single hint itself and passes the others to the proxied style, so the icons are
    // all that differs from an ordinary desktop.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* answer) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

class IconButtonsDesktop {
  public:
    // The name is taken before the switch because the application owns its style and drops the old
    // one when given another; a kept pointer would dangle. The application also takes over the new
    // style, so nothing here deletes it.
    IconButtonsDesktop() : before_(QApplication::style()->name()) {
        QApplication::setStyle(new IconButtonsStyle);
    }
    // Builds the former style afresh from its name. Being in a destructor, it also runs when a
    // failed ASSERT leaves the test early, so later tests do not inherit the icons.
    ~IconButtonsDesktop() { QApplication::setStyle(before_); }

  private:
    QString before_;
};
}  // namespace

TEST(FlatButton, ClicksOnlyOnALeftPressAndReleaseOverIt) {
    QWidget host;
    auto* button = new FlatButton(QStringLiteral("OK"), &host);
    button->setGeometry(10, 10, 86, 22);
    host.show();
    QSignalSpy clicks(button, &FlatButton::clicked);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    // The spy keeps counting from the first click, so a total still at 1 means that neither of
    // these two added anything.
    QTest::mouseClick(button, Qt::RightButton);
    QTest::mouseClick(button, Qt::MiddleButton);
    EXPECT_EQ(clicks.count(), 1);

    // Pressed, then released away from it: no click.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    // The release is delivered to the button although x = 200 lies beyond its width of 86, so the
    // button has to compare the position with its own area.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(200, 5));
    EXPECT_EQ(clicks.count(), 1);
}

// A click needs the left press on the button itself: a release alone, one after a press of
// another button, or one whose press came before the dialog was hidden and shown again, is none.
TEST(FlatButton, ALeftReleaseClicksOnlyAfterALeftPressOnItWhileShown) {
    // Each case is a list of these steps played in order on one button. LeftPress, HideAndShow,
    // LeftRelease must give 0, because hiding forgets the press; a further LeftPress after the
    // showing makes the same release count, giving 1.
    enum Step { LeftPress, LeftRelease, RightPress, HideAndShow };
    const struct {
        const char* name;
        std::vector<Step> steps;
        int clicks;
    } cases[] = {
        {"a release alone", {LeftRelease}, 0},
        {"a right press, then a left release", {RightPress, LeftRelease}, 0},
        {"a second release after a click", {LeftPress, LeftRelease, LeftRelease}, 1},
        {"hidden and shown between press and release", {LeftPress, HideAndShow, LeftRelease}, 0},
        {"pressed again once shown", {LeftPress, HideAndShow, LeftPress, LeftRelease}, 1},
    };
    for (const auto& c : cases) {
        // A new dialog, button and spy for each case, so that a press left unreleased or a click
        // counted in one cannot reach the next.
        QWidget dialog;
        auto* button = new FlatButton(QStringLiteral("OK"), &dialog);
        button->setGeometry(10, 10, 86, 22);
        dialog.show();
        QSignalSpy clicks(button, &FlatButton::clicked);
        for (const Step step : c.steps) {
            switch (step) {
                case LeftPress:
                    // With no position given, presses and releases land on the button's centre, so
                    // a refused click is never due to where the pointer was.
                    QTest::mousePress(button, Qt::LeftButton);
                    break;
                case LeftRelease:
                    QTest::mouseRelease(button, Qt::LeftButton);
                    break;
                case RightPress:
                    QTest::mousePress(button, Qt::RightButton);
                    break;
                case HideAndShow:
                    dialog.hide();
                    dialog.show();
                    break;
            }
        }
        EXPECT_EQ(clicks.count(), c.clicks) << c.name;
    }
}

TEST(FlatButton, NeverTakesFocusAndIgnoresKeys) {
    QWidget host;
    auto* button = new FlatButton(QStringLiteral("OK"), &host);
    host.show();
    QSignalSpy clicks(button, &FlatButton::clicked);
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    // The keys are sent straight to the button, focus or not, so this checks that it ignores them
    // itself and not merely that they never reach it.
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(button, key);
    }
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
}

TEST(FlatButton, FaceTurnsYellowWhileHeldAndBackAfter) {
    FlatButton button(QStringLiteral("Fechar"));
    button.resize(86, 22);
    button.show();
    const QColor face = button.palette().color(QPalette::Button);
    QImage idle = button.grab().toImage();
    // The two opposite corners of the 86 by 22 button, the last pixel being (85, 21), show the
    // border; (3, 3) lies inside it, on the face.
    EXPECT_EQ(idle.pixelColor(0, 0), kBorder);
    EXPECT_EQ(idle.pixelColor(85, 21), kBorder);
    EXPECT_EQ(idle.pixelColor(3, 3), face);

    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(button.grab().toImage().pixelColor(3, 3), kLit);
    // Let go outside the button, so that neither a held button nor a pointer over it is a reason
    // to stay lit.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(button.grab().toImage().pixelColor(3, 3), face);
}

// Lit while the pointer is over it, and not a moment longer.
TEST(FlatButton, FaceLightsUnderThePointerAndGoesOutWhenItLeaves) {
    FlatButton button(QStringLiteral("OK"));
    button.resize(86, 22);
    button.show();
    const QColor face = button.palette().color(QPalette::Button);
    // Sent by hand, so the result does not depend on where the real pointer is. No button is
    // pressed, so the light can come from the entering alone.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.grab().toImage().pixelColor(3, 3), kLit);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.grab().toImage().pixelColor(3, 3), face);
}

TEST(ShadowLabel, DrawsTheShadowUpAndLeftOfTheText) {
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette white = host.palette();
    white.setColor(QPalette::Window, Qt::white);
    host.setPalette(white);
    // A single upright stroke has a plain top and left edge, which makes the offset of the shadow
    // measurable.
    auto* label = new ShadowLabel(QStringLiteral("I"), &host);
    QFont font(QStringLiteral("Liberation Sans"));
    // A size in pixels keeps the letter the same whatever the screen's resolution in dots per
    // inch.
    font.setPixelSize(24);
    label->setFont(font);
    label->SetTextColour(Qt::red);
    label->SetShadowColour(Qt::blue);
    label->setGeometry(0, 0, 40, 40);
    host.resize(40, 40);
    host.show();
    const QImage image = host.grab().toImage();

    // The background shows through; the topmost and leftmost ink is shadow; red lies on top.
    EXPECT_EQ(image.pixelColor(39, 39), QColor(Qt::white));
    // 99 lies outside the 40 by 40 image and so means "not found". Only pure red and pure blue are
    // counted; pixels blended at the letter's edges are passed over.
    int redTop = 99, blueTop = 99, redLeft = 99, blueLeft = 99;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == QColor(Qt::red)) redTop = std::min(redTop, y), redLeft = std::min(redLeft, x);
            if (c == QColor(Qt::blue))
                blueTop = std::min(blueTop, y), blueLeft = std::min(blueLeft, x);
        }
    }
    // Red must have been found, or the comparisons below would measure from the 99.
    ASSERT_LT(redTop, 99);
    // The shadow is one pixel up and one to the left: with the topmost red in row 10, the topmost
    // blue must be in row 9.
    EXPECT_EQ(blueTop, redTop - 1);
    EXPECT_EQ(blueLeft, redLeft - 1);
}

TEST(Links, ClickHandsTheLinkToTheDesktopAndNothingElse) {
    UrlCatcher catcher;
    QWidget host;
    auto* label =
        new LinkLabel(QStringLiteral("Nome"), QUrl(QStringLiteral("mailto:a@b.example")), &host);
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    auto* image = new LinkImage(picture, QUrl(QStringLiteral("https://x.example/")), &host);
    image->move(0, 30);
    host.show();

    // Three clicks but two links expected below: had the right click opened one too, the list
    // would hold three.
    QTest::mouseClick(label, Qt::RightButton);
    QTest::mouseClick(label, Qt::LeftButton);
    QTest::mouseClick(image, Qt::LeftButton);
    // Nothing sized the image widget; it takes the 20 by 10 of its picture.
    EXPECT_EQ(image->size(), QSize(20, 10));
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(image->cursor().shape(), Qt::PointingHandCursor);

    // Stops the test here on a wrong count, as the lines below index the list.
    ASSERT_EQ(catcher.opened.size(), 2);
    EXPECT_EQ(catcher.opened[0], QUrl(QStringLiteral("mailto:a@b.example")));
    EXPECT_EQ(catcher.opened[1], QUrl(QStringLiteral("https://x.example/")));
}

// The end message, the Yes/No question and the error box are plain, whatever the style says.
TEST(CentredMessageBox, ButtonsCarryNoIconsWhateverTheStyleSays) {
    IconButtonsDesktop desktop;
    QMessageBox stock(QMessageBox::NoIcon, QStringLiteral("Quelvara"), QStringLiteral("Fim"),
                      QMessageBox::Ok);
    // Proves with an ordinary message box that the style does put icons on buttons. Without this
    // the loop below could pass merely because the style had no effect.
    ASSERT_FALSE(stock.button(QMessageBox::Ok)->icon().isNull()) << "the style gives no icons";

    const struct {
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    } boxes[] = {
        {QMessageBox::NoIcon, QMessageBox::Ok},
        {QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No},
        {QMessageBox::Critical, QMessageBox::Ok},
        {QMessageBox::NoIcon, QMessageBox::NoButton},  // the box adds its own OK
    };
    for (const auto& b : boxes) {
        CentredMessageBox box(b.icon, QStringLiteral("Quelvara"), QStringLiteral("Texto"),
                              b.buttons);
        // Shown before its buttons are read, because a message box given none adds its OK only on
        // being shown.
        box.show();
        const auto buttons = box.buttons();
        // With no buttons the loop below would check nothing and pass.
        ASSERT_FALSE(buttons.isEmpty());
        for (QAbstractButton* button : buttons)
            EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
        box.close();
    }
}
