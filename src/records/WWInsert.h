// The name-entry dialog for a new best result.
#pragma once

#include "EntryForm.h"

class TWWInsForm : public EntryForm {
    Q_OBJECT
  public:
    TWWInsForm(BestTable& table, TBPForm& bpForm, QWidget* parent = nullptr);

    // "OK": the result becomes rank 1.
    void BitBtn1Click();

  protected:
    int EntryRank() const override;
};
