// Centres a message box's frame on the screen once its size is settled; keeps its buttons plain.
#include "CentredMessageBox.h"

#include <QAbstractButton>

#include "Centring.h"

void CentredMessageBox::showEvent(QShowEvent* event) {
    // The box takes its final size in its own show event; it goes on screen only afterwards.
    QMessageBox::showEvent(event);
    // Stock buttons take the style's icons when they are made (some desktops ask for them);
    // dropped once every button is there (a box with none gets its OK in its show event).
    DropButtonIcons();
    CentreOnScreen(*this);
}

void CentredMessageBox::DropButtonIcons() {
    for (QAbstractButton* button : buttons()) button->setIcon(QIcon());
}
