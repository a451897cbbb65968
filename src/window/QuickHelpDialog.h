// The quick help: a few lines on how the game is played.
#pragma once

#include "FixedDialog.h"

class QTextEdit;
class FlatButton;

class QuickHelpDialog : public FixedDialog {
    Q_OBJECT
  public:
    explicit QuickHelpDialog(QWidget* parent = nullptr);

    static const QStringList& HelpLines();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QTextEdit* helpText_ = nullptr;
};
