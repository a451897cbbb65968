// The name-entry dialog for a new best result.
#include "WWInsert.h"

#include "FlatButton.h"

TWWInsForm::TWWInsForm(BestTable& table, TBPForm& bpForm, QWidget* parent)
    : EntryForm(QStringLiteral("Atingiste uma excelente pontuação!"),
                QStringLiteral("Coloca o teu nome aí na caixa."), table, bpForm, parent) {
    connect(BitBtn1, &FlatButton::clicked, this, &TWWInsForm::BitBtn1Click);
}

// Takes the place from EntryRank, so the rank is written down only in that override.
void TWWInsForm::BitBtn1Click() {
    EnterAt(EntryRank());
}

// Constant: the new result goes above the whole table.
int TWWInsForm::EntryRank() const {
    return 1;
}
