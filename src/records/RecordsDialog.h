// What the records dialogs share: fixed size, centred at each showing, deaf to Enter and Esc.
#pragma once

#include <QDialog>
#include <QFont>

class RecordsDialog : public QDialog {
    Q_OBJECT
  public:
    RecordsDialog(const QString& caption, int clientWidth, int clientHeight, QWidget* parent);

  protected:
    void showEvent(QShowEvent* event) override;
    // No default and no cancel button: only the dialog's own button or the title bar close it.
    void keyPressEvent(QKeyEvent* event) override;
};

// The dialogs' type, sized in pixels so that they look the same at any screen resolution.
QFont DialogFont(int pixelSize, bool bold = false);
QFont TitleFont(int pixelSize, bool bold = false);
