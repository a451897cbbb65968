// What the records dialogs share: caption, close button, type and the width of a name box.
#include "RecordsDialog.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

constexpr Qt::WindowFlags kFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

QFont PixelFont(const QString& family, int pixelSize, bool bold) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

}  // namespace

RecordsDialog::RecordsDialog(const QString& caption, int clientWidth, int clientHeight,
                             QWidget* parent)
    : FixedDialog(parent, kFlags, clientWidth, clientHeight) {
    setWindowTitle(caption);
    setFont(DialogFont(11));
}

QFont DialogFont(int pixelSize, bool bold) {
    return PixelFont(QStringLiteral("Liberation Sans"), pixelSize, bold);
}

QFont TitleFont(int pixelSize, bool bold) {
    return PixelFont(QStringLiteral("Comic Neue"), pixelSize, bold);
}

int NameBoxWidth(const QLineEdit& box, int characters) {
    QStyleOptionFrame frame;
    frame.initFrom(&box);
    frame.rect = QRect(0, 0, 1000, 21);
    frame.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &box);
    const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &frame, &box);
    const QMargins margins = box.textMargins();
    // The box keeps 2 pixels clear on either side of its text, and one for the cursor.
    const int inside = 2 + 2 + 1;
    // W is the widest letter a name is likely to hold.
    return QFontMetrics(box.font()).horizontalAdvance(QString(characters, QLatin1Char('W'))) +
           (frame.rect.width() - contents.width()) + margins.left() + margins.right() + inside;
}
