// The name entry for a result that earns a place in the best-players table.
#include "BestEntryDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "BestPlayersDialog.h"
#include "FlatButton.h"
#include "Look.h"

namespace {

// The width is only a lower bound, as the name box may need more; the height is fixed.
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
    // This name is what gets entered when the player types nothing, or when EnterTypedName is
    // called without the dialog having been shown.
    auto* box = new QLineEdit(QStringLiteral("Anonimo"), parent);
    box->setObjectName(QStringLiteral("Edit1"));
    box->setMaxLength(BestEntryDialog::kMaxNameLength);
    box->setFont(Look::TextFont(true));
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, Look::kAccentInk);
    box->setPalette(palette);
    return box;
}

struct EntryTexts {
    const char* objectName;
    QString line1;
    QString line2;
};

// Whatever is not NewRecord gets the top-five texts, the same split that EntryRank makes.
EntryTexts TextsOf(EntryDialog kind) {
    if (kind == EntryDialog::NewRecord)
        return {"TWWInsForm", QStringLiteral("Atingiste uma excelente pontuação!"),
                QStringLiteral("Coloca o teu nome aí na caixa.")};
    return {"TBPInsForm", QStringLiteral("Como fizeste uma boa pontuação,"),
            QStringLiteral("coloca o teu nome aí na caixa...")};
}

}  // namespace

BestEntryDialog::BestEntryDialog(EntryDialog kind, BestTable& table, BestPlayersDialog& tableDialog,
                                 QWidget* parent)
    : RecordsDialog(QStringLiteral("Top"), kMinimumWidth, kHeight, parent),
      kind_(kind),
      table_(table),
      tableDialog_(tableDialog) {
    const EntryTexts texts = TextsOf(kind);
    setObjectName(QLatin1String(texts.objectName));
    NameEdit = MakeNameBox(this);
    // The dialog grows with its box; it never shrinks below its usual size.
    const int boxWidth = Look::NameBoxWidth(*NameEdit, kMaxNameLength);
    // A box 200 wide would need 240, so the dialog stays at 260; a box 240 wide makes it 280. The
    // base class was given the minimum because the box did not exist yet.
    const int width = std::max(kMinimumWidth, boxWidth + 2 * kBoxMargin);
    setFixedSize(width, kHeight);
    MakeLine(this, texts.line1, 10, width);
    MakeLine(this, texts.line2, 28, width);
    NameEdit->setGeometry((width - boxWidth) / 2, 52, boxWidth, Look::kNameBoxHeight);
    OkButton = new FlatButton(QStringLiteral("OK"), this);
    OkButton->setGeometry((width - Look::kButtonWidth) / 2, 84, Look::kButtonWidth,
                          Look::kButtonHeight);
    connect(OkButton, &FlatButton::clicked, this, &BestEntryDialog::ConfirmEntry);
}

// Worked out anew from the table and the result at each call, so SetResult has to come before it,
// and the answer may differ once a row has been inserted.
int BestEntryDialog::EntryRank() const {
    return kind_ == EntryDialog::NewRecord ? 1 : TopFiveRank(table_, result_.Score);
}

void BestEntryDialog::Enter(int rank) {
    const EnteredRow row{rank, NameEdit->text(), result_};
    InsertBestRow(table_, row.Rank, row.Name, row.Result);
    // Set only after the insertion, so an exception from it does not leave the result counted as
    // entered. OnEntered then runs with the row already in the table.
    entered_ = true;
    if (OnEntered) OnEntered(row);
}

bool BestEntryDialog::EnterTypedName() {
    // Keeps a result already entered with OK from going in a second time when the game's ending
    // closes the dialog.
    if (entered_) return false;
    Enter(EntryRank());
    return true;
}

void BestEntryDialog::ConfirmEntry() {
    // Kept from before the insertion: asked again afterwards, EntryRank would compare the result
    // with a table that already holds it and could mark the wrong row.
    const int rank = EntryRank();
    Enter(rank);
    tableDialog_.ClearRankMarks();
    tableDialog_.MarkRank(rank);
    // The entry dialog stays beneath the table until the table is closed, then goes too.
    tableDialog_.exec();
    // Makes exec return Accepted, by which OfferBestEntry knows that the name needs no further
    // entering.
    accept();
}

void BestEntryDialog::showEvent(QShowEvent* event) {
    RecordsDialog::showEvent(event);
    // Typing straight away replaces the offered name, as in any single-line box entered so.
    NameEdit->setFocus();
    NameEdit->selectAll();
    // Called last, when the box already has the focus and its text is selected; the callback is
    // optional.
    if (OnActivate) OnActivate();
}
