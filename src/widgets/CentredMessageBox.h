// A message box placed as every other window of the game is: centred on the screen.
#pragma once

#include <QMessageBox>

class CentredMessageBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent* event) override;
};
