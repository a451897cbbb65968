// The quick help: a few lines on how the game is played.
#pragma once

#include "FixedDialog.h"

class QTextEdit;
class FlatButton;

class TQHelpForm : public FixedDialog {
    Q_OBJECT
  public:
    explicit TQHelpForm(QWidget* parent = nullptr);

    static const QStringList& HelpLines();

  private:
    QTextEdit* Memo1 = nullptr;
};
