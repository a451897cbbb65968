// The two-player names dialog.
#pragma once

#include <QString>
#include <array>
#include <optional>

#include "RecordsDialog.h"

class QLineEdit;
class FlatButton;

class PlayerNamesDialog : public RecordsDialog {
    Q_OBJECT
  public:
    static constexpr int kMaxNameLength = 10;

    explicit PlayerNamesDialog(QWidget* parent = nullptr);

    // Shows the dialog until it is closed: the two names when "OK" closed it, else nothing.
    // The boxes keep whatever was typed, confirmed or not.
    std::optional<std::array<QString, 2>> AskNames();

    // Player 1's name and player 2's.
    QLineEdit* Player1Edit = nullptr;
    QLineEdit* Player2Edit = nullptr;
    FlatButton* OkButton = nullptr;
};
