// The shape both name-entry dialogs share: two lines of text, a name box and "OK".
#include "EntryForm.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "BPUnit.h"
#include "FlatButton.h"
#include "Look.h"

namespace {

constexpr int kMinimumWidth = 260;
constexpr int kHeight = 116;
constexpr int kBoxMargin = 20;

QLabel* MakeLine(QWidget* parent, const QString& text, int top, int width) {
    auto* label = new QLabel(text, parent);
    label->setFont(Look::TextFont(true));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(8, top, width - 16, 16);
    return label;
}

QLineEdit* MakeNameBox(QWidget* parent) {
    auto* box = new QLineEdit(QStringLiteral("Anonimo"), parent);
    box->setObjectName(QStringLiteral("Edit1"));
    box->setMaxLength(EntryForm::kMaxNameLength);
    box->setFont(Look::TextFont(true));
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, Look::kAccentInk);
    box->setPalette(palette);
    return box;
}

}  // namespace

EntryForm::EntryForm(const QString& line1, const QString& line2, BestTable& table, TBPForm& bpForm,
                     QWidget* parent)
    : RecordsDialog(QStringLiteral("Top"), kMinimumWidth, kHeight, parent),
      table_(table),
      bpForm_(bpForm) {
    Edit1 = MakeNameBox(this);
    // The dialog grows with its box; it never shrinks below its usual size.
    const int boxWidth = Look::NameBoxWidth(*Edit1, kMaxNameLength);
    const int width = std::max(kMinimumWidth, boxWidth + 2 * kBoxMargin);
    setFixedSize(width, kHeight);
    MakeLine(this, line1, 10, width);
    MakeLine(this, line2, 28, width);
    Edit1->setGeometry((width - boxWidth) / 2, 52, boxWidth, Look::kNameBoxHeight);
    BitBtn1 = new FlatButton(QStringLiteral("OK"), this);
    BitBtn1->setGeometry((width - Look::kButtonWidth) / 2, 84, Look::kButtonWidth,
                         Look::kButtonHeight);
}

void EntryForm::Enter(int rank) {
    const EnteredRow row{rank, Edit1->text(), result_};
    InsertBestRow(table_, row.Rank, row.Name, row.Result);
    entered_ = true;
    if (OnEntered) OnEntered(row);
}

bool EntryForm::EnterTypedName() {
    if (entered_) return false;
    Enter(EntryRank());
    return true;
}

void EntryForm::EnterAt(int rank) {
    Enter(rank);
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
