// What the records dialogs share: the program's fixed dialog with a caption and a close button.
#pragma once

#include <QFont>

#include "FixedDialog.h"

class QLineEdit;

class RecordsDialog : public FixedDialog {
    Q_OBJECT
  public:
    RecordsDialog(const QString& caption, int clientWidth, int clientHeight, QWidget* parent);
};

// The dialogs' type, sized in pixels so that they look the same at any screen resolution.
QFont DialogFont(int pixelSize, bool bold = false);
QFont TitleFont(int pixelSize, bool bold = false);

// A width at which the box shows `characters` wide letters whole, without scrolling.
int NameBoxWidth(const QLineEdit& box, int characters);
