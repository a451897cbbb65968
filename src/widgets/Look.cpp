// The game's type, its shared colours and the width of a name box.
#include "Look.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace Look {

namespace {

QFont PixelFont(const QString& family, int pixelSize) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

QFont PixelFont(const QString& family, int pixelSize, bool bold) {
    QFont font = PixelFont(family, pixelSize);
    font.setBold(bold);
    return font;
}

// Families are spelt inside functions: a font may be asked for while statics are being made.
QString TextFamily() {
    return QStringLiteral("Liberation Sans");
}

QString TitleFamily() {
    return QStringLiteral("Comic Neue");
}

constexpr int kTextPixels = 11;

}  // namespace

QFont TextFont(bool bold) {
    return PixelFont(TextFamily(), kTextPixels, bold);
}

QFont TextFontOpenWeight() {
    return PixelFont(TextFamily(), kTextPixels);
}

QFont TitleFont(int pixelSize, bool bold) {
    return PixelFont(TitleFamily(), pixelSize, bold);
}

QColor FaceColour(const QWidget& widget) {
    return widget.palette().color(QPalette::Button);
}

int WideNameWidth(const QFont& font, int characters) {
    return QFontMetrics(font).horizontalAdvance(QString(characters, QLatin1Char('W')));
}

int NameBoxWidth(const QLineEdit& box, int characters) {
    QStyleOptionFrame frame;
    frame.initFrom(&box);
    frame.rect = QRect(0, 0, 1000, kNameBoxHeight);
    frame.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &box);
    const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &frame, &box);
    const QMargins margins = box.textMargins();
    // The box keeps 2 pixels clear on either side of its text, and one for the cursor.
    const int inside = 2 + 2 + 1;
    return WideNameWidth(box.font(), characters) + (frame.rect.width() - contents.width()) +
           margins.left() + margins.right() + inside;
}

}  // namespace Look
