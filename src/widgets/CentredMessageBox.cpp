// Centres a message box's frame on the screen once its size is settled.
#include "CentredMessageBox.h"

#include "Centring.h"

void CentredMessageBox::showEvent(QShowEvent* event) {
    // The box takes its final size in its own show event; it goes on screen only afterwards.
    QMessageBox::showEvent(event);
    CentreOnScreen(*this);
}
