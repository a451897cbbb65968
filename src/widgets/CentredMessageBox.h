// A message box placed as every other window of the game is: centred on the screen, and plain:
// no icons on its buttons, whatever the desktop's style would put there.
#pragma once

#include <QMessageBox>

class CentredMessageBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void DropButtonIcons();
};
