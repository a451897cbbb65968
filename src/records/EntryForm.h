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
    // Runs once the result is in the table, with the row as entered.
    std::function<void(const EnteredRow&)> OnEntered;

    // The result of the game just ended, entered on "OK".
    void SetResult(const FinalResult& result) {
        result_ = result;
        entered_ = false;
    }

    // The game is ending while the result waits for its name: it is entered with the name in the
    // box, as "OK" would, without showing the table. Nothing when it is already in; true when it
    // was entered now.
    bool EnterTypedName();

    // The name to enter with the result; each entry dialog keeps its own between showings.
    QLineEdit* Edit1 = nullptr;
    FlatButton* BitBtn1 = nullptr;

  protected:
    EntryForm(const QString& line1, const QString& line2, BestTable& table, TBPForm& bpForm,
              QWidget* parent);

    const BestTable& Table() const { return table_; }
    const FinalResult& Result() const { return result_; }

    // The rank "OK" enters the result at; a stored score that is not a number raises.
    virtual int EntryRank() const = 0;

    // Enters the row at the rank, then shows the table with that rank marked.
    void EnterAt(int rank);

    void showEvent(QShowEvent* event) override;

  private:
    void Enter(int rank);

    BestTable& table_;
    TBPForm& bpForm_;
    FinalResult result_;
    bool entered_ = false;
};
