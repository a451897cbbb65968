// The critical message box every uncaught error ends in.
#include "ErrorBox.h"

#include <QMessageBox>

#include "ErrorText.h"

void ShowErrorBox(const std::exception& error, QWidget* parent) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Quelvara"),
                    ErrorBoxText(QString::fromUtf8(error.what())), QMessageBox::Ok, parent);
    box.exec();
}
