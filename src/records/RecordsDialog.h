// What the records dialogs share: the program's fixed dialog with a caption and a close button.
#pragma once

#include "FixedDialog.h"

class RecordsDialog : public FixedDialog {
    Q_OBJECT
  public:
    RecordsDialog(const QString& caption, int clientWidth, int clientHeight, QWidget* parent);
};
