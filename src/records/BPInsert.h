// The name-entry dialog for a result among the five best but not the best.
#pragma once

#include "EntryForm.h"

class TBPInsForm : public EntryForm {
    Q_OBJECT
  public:
    TBPInsForm(BestTable& table, TBPForm& bpForm, QWidget* parent = nullptr);

    // "OK": the result takes the first of ranks 2..5 it beats. A stored score that is not a
    // number raises before anything is entered, and the dialog stays open.
    void BitBtn1Click();

  protected:
    int EntryRank() const override;
};
