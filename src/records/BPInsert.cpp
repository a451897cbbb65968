// The name-entry dialog for a result among the five best but not the best.
#include "BPInsert.h"

#include "FlatButton.h"

TBPInsForm::TBPInsForm(BestTable& table, TBPForm& bpForm, QWidget* parent)
    : EntryForm(QStringLiteral("Como fizeste uma boa pontuação,"),
                QStringLiteral("coloca o teu nome aí na caixa..."), table, bpForm, parent) {
    connect(BitBtn1, &FlatButton::clicked, this, &TBPInsForm::BitBtn1Click);
}

void TBPInsForm::BitBtn1Click() {
    EnterAt(EntryRank());
}

int TBPInsForm::EntryRank() const {
    return TopFiveRank(Table(), Result().Score);
}
