// Keeps the dialogs centred and deaf to Enter and Esc.
#include "FixedDialog.h"

#include <QKeyEvent>

#include "Centring.h"

// Centres the dialog at each show event, before the base class handles it, and filters key presses
// ahead of QDialog.
FixedDialog::FixedDialog(QWidget* parent, Qt::WindowFlags flags, int clientWidth, int clientHeight)
    : QDialog(parent, flags) {
    setFixedSize(clientWidth, clientHeight);
    setModal(true);
}

void FixedDialog::showEvent(QShowEvent* event) {
    CentreOnScreen(*this);
    QDialog::showEvent(event);
}

void FixedDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        // QDialog would press the default button on Enter and reject on Esc; returning here keeps
        // both from it.
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}
