// What the program's small dialogs share: fixed size, centred, closed only by a button.
#pragma once

#include <QDialog>

class FixedDialog : public QDialog {
    Q_OBJECT
  public:
    FixedDialog(QWidget* parent, Qt::WindowFlags flags, int clientWidth, int clientHeight);

  protected:
    void showEvent(QShowEvent* event) override;
    // Enter and Esc belong to no button here.
    void keyPressEvent(QKeyEvent* event) override;
};
