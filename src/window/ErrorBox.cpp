// The critical message box every uncaught error ends in.
#include "ErrorBox.h"

#include <QWidget>

#include "CentredMessageBox.h"
#include "ErrorText.h"

void ShowErrorBox(const std::exception& error, QWidget* parent) {
    // A window not yet shown would place the box at its own unset position: centre it instead.
    QWidget* owner = parent && parent->isVisible() ? parent : nullptr;
    CentredMessageBox box(QMessageBox::Critical, QStringLiteral("Quelvara"),
                          ErrorBoxText(QString::fromUtf8(error.what())), QMessageBox::Ok, owner);
    box.exec();
}
