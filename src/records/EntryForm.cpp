// The shape both name-entry dialogs share: two lines of text, a name box and "OK".
#include "EntryForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

#include "BPUnit.h"
#include "FlatButton.h"

namespace {

constexpr int kMinimumWidth = 260;
constexpr int kHeight = 116;
constexpr int kBoxMargin = 20;
// The widest letter a name is likely to hold.
const QChar kWidestLetter(u'W');

QLabel* MakeLine(QWidget* parent, const QString& text, int top, int width) {
    auto* label = new QLabel(text, parent);
    label->setFont(DialogFont(11, true));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(8, top, width - 16, 16);
    return label;
}

// A width at which the box shows the longest name it takes whole, without scrolling.
int BoxWidthFor(const QLineEdit& box, int characters) {
    QStyleOptionFrame frame;
    frame.initFrom(&box);
    frame.rect = QRect(0, 0, 1000, 21);
    frame.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &box);
    const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &frame, &box);
    const QMargins margins = box.textMargins();
    // The box keeps 2 pixels clear on either side of its text, and one for the cursor.
    const int inside = 2 + 2 + 1;
    return QFontMetrics(box.font()).horizontalAdvance(QString(characters, kWidestLetter)) +
           (frame.rect.width() - contents.width()) + margins.left() + margins.right() + inside;
}

QLineEdit* MakeNameBox(QWidget* parent) {
    auto* box = new QLineEdit(QStringLiteral("Anonimo"), parent);
    box->setObjectName(QStringLiteral("Edit1"));
    box->setMaxLength(EntryForm::kMaxNameLength);
    box->setFont(DialogFont(11, true));
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));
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
    const int boxWidth = BoxWidthFor(*Edit1, kMaxNameLength);
    const int width = std::max(kMinimumWidth, boxWidth + 2 * kBoxMargin);
    setFixedSize(width, kHeight);
    MakeLine(this, line1, 10, width);
    MakeLine(this, line2, 28, width);
    Edit1->setGeometry((width - boxWidth) / 2, 52, boxWidth, 21);
    BitBtn1 = new FlatButton(QStringLiteral("OK"), this);
    BitBtn1->setGeometry((width - 86) / 2, 84, 86, 22);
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
