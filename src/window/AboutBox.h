// The About dialog: name, version, the makers' logo and how to reach them.
#pragma once

#include "FixedDialog.h"

class AboutBox : public FixedDialog {
    Q_OBJECT
  public:
    explicit AboutBox(QWidget* parent = nullptr);
};
