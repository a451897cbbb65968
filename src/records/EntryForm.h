// The shape both name-entry dialogs share: two lines of text, a name box and "OK".
#pragma once

#include <functional>

#include "BestPlayers.h"
#include "RecordsDialog.h"

class QLineEdit;
class TBPForm;
class FlatButton;

class EntryForm : public RecordsDialog {
    Q_OBJECT
  public:
    static constexpr int kMaxNameLength = 25;

    // Runs each time the dialog is shown; the window plays the crowd sound from it.
    std::function<void()> OnActivate;

    // The result of the game just ended, entered on "OK".
    void SetResult(const FinalResult& result) { result_ = result; }

    // The name to enter with the result; each entry dialog keeps its own between showings.
    QLineEdit* Edit1 = nullptr;
    FlatButton* BitBtn1 = nullptr;

  protected:
    EntryForm(const QString& line1, const QString& line2, BestTable& table, TBPForm& bpForm,
              QWidget* parent);

    const BestTable& Table() const { return table_; }
    const FinalResult& Result() const { return result_; }

    // Enters the row at the rank, then shows the table with that rank marked.
    void EnterAt(int rank);

    void showEvent(QShowEvent* event) override;

  private:
    BestTable& table_;
    TBPForm& bpForm_;
    FinalResult result_;
};
