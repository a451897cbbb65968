// The name entry for a one-player result that earns a place in the best-players table: two
// lines of text, a name box and "OK".
#pragma once

#include <functional>

#include "BestPlayers.h"
#include "RecordsDialog.h"

class QLineEdit;
class BestPlayersDialog;
class FlatButton;

// One dialog a kind, each keeping its own name box between showings: a new best result
// (`EntryDialog::NewRecord`, object name "TWWInsForm") or a result among the five best but not
// the best (`EntryDialog::TopFive`, "TBPInsForm").
class BestEntryDialog : public RecordsDialog {
    Q_OBJECT
  public:
    static constexpr int kMaxNameLength = 25;

    BestEntryDialog(EntryDialog kind, BestTable& table, BestPlayersDialog& tableDialog,
                    QWidget* parent = nullptr);

    // Runs each time the dialog is shown; the window plays the crowd sound from it.
    std::function<void()> OnActivate;
    // Runs once the result is in the table, with the row as entered.
    std::function<void(const EnteredRow&)> OnEntered;

    // The result of the game just ended, entered on "OK".
    void SetResult(const BestResult& result) {
        result_ = result;
        entered_ = false;
    }

    // The game is ending while the result waits for its name: it is entered with the name in the
    // box, as "OK" would, without showing the table. Nothing when it is already in; true when it
    // was entered now.
    bool EnterTypedName();

    // "OK": the result is entered at its rank (a new best at 1, else the first of ranks 2..5 it
    // beats) and the table shown with that rank marked. A stored score that is not a number
    // raises before anything is entered, and the dialog stays open.
    void ConfirmEntry();

    // The name to enter with the result.
    QLineEdit* NameEdit = nullptr;
    FlatButton* OkButton = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The rank "OK" enters the result at; a stored score that is not a number raises.
    int EntryRank() const;
    void Enter(int rank);

    const EntryDialog kind_;
    BestTable& table_;
    BestPlayersDialog& tableDialog_;
    BestResult result_;
    bool entered_ = false;
};
