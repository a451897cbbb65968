// The shape both name-entry dialogs share: two lines of text, a name box and "OK".
#include "EntryForm.h"

#include <QLabel>
#include <QLineEdit>

#include "BPUnit.h"
#include "FlatButton.h"

namespace {

constexpr int kWidth = 260;
constexpr int kHeight = 116;

QLabel* MakeLine(QWidget* parent, const QString& text, int top) {
    auto* label = new QLabel(text, parent);
    label->setFont(DialogFont(11, true));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(8, top, kWidth - 16, 16);
    return label;
}

}  // namespace

EntryForm::EntryForm(const QString& line1, const QString& line2, BestTable& table, TBPForm& bpForm,
                     QWidget* parent)
    : RecordsDialog(QStringLiteral("Top"), kWidth, kHeight, parent),
      table_(table),
      bpForm_(bpForm) {
    MakeLine(this, line1, 10);
    MakeLine(this, line2, 28);
    Edit1 = new QLineEdit(QStringLiteral("Anonimo"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(kMaxNameLength);
    Edit1->setFont(DialogFont(11, true));
    QPalette palette = Edit1->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));
    Edit1->setPalette(palette);
    Edit1->setGeometry(40, 52, kWidth - 80, 21);
    BitBtn1 = new FlatButton(QStringLiteral("OK"), this);
    BitBtn1->setGeometry((kWidth - 86) / 2, 84, 86, 22);
}

void EntryForm::EnterAt(int rank) {
    InsertBestRow(table_, rank, Edit1->text(), result_);
    bpForm_.ClearRankMarks();
    bpForm_.MarkRank(rank);
    // The entry dialog stays beneath the table until the table is closed, then goes too.
    bpForm_.exec();
    accept();
}

void EntryForm::showEvent(QShowEvent* event) {
    RecordsDialog::showEvent(event);
    // Typing straight away replaces the offered name, as in any single-line box entered so.
    Edit1->setFocus();
    Edit1->selectAll();
    if (OnActivate) OnActivate();
}
