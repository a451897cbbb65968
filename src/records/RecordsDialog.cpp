// What the records dialogs share: fixed size, centred at each showing, deaf to Enter and Esc.
#include "RecordsDialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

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
    : QDialog(parent, kFlags) {
    setWindowTitle(caption);
    setModal(true);
    setFixedSize(clientWidth, clientHeight);
    setFont(DialogFont(11));
}

void RecordsDialog::showEvent(QShowEvent* event) {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}

void RecordsDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

QFont DialogFont(int pixelSize, bool bold) {
    return PixelFont(QStringLiteral("Liberation Sans"), pixelSize, bold);
}

QFont TitleFont(int pixelSize, bool bold) {
    return PixelFont(QStringLiteral("Comic Neue"), pixelSize, bold);
}
