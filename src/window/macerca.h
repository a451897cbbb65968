// The About dialog: name, version, the makers' logo and how to reach them.
#pragma once

#include "FixedDialog.h"

class TAcerca : public FixedDialog {
    Q_OBJECT
  public:
    explicit TAcerca(QWidget* parent = nullptr);
};
