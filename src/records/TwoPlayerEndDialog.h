// The two-player result dialog.
#pragma once

#include "RecordsDialog.h"

class QListWidget;
class Ranking;

class TwoPlayerEndDialog : public RecordsDialog {
    Q_OBJECT
  public:
    explicit TwoPlayerEndDialog(QWidget* parent = nullptr);

    // Empties both lists and fills them in the ranking's order.
    void Fill(const Ranking& ranking);

    QListWidget* NameList = nullptr;
    QListWidget* ScoreList = nullptr;
};
