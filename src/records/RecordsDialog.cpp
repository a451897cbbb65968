// What the records dialogs share: caption, close button and type.
#include "RecordsDialog.h"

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
