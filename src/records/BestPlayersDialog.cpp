// The best-players table dialog.
#include "BestPlayersDialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>

#include "BestEntryDialog.h"
#include "FlatButton.h"
#include "Look.h"
#include "ShadowLabel.h"

namespace {

// Builds a fixed-size window holding one row of five labels for each rank and refills it from the
// caller's table. The layout is worked out once, from the room the longest allowed name needs, and
// the constructor places the panel, headings, rows and close button by it. After that only texts
// and rank colours change. Each showing goes through showEvent, which copies the table into the
// labels first. The mark on a rank is separate: it outlasts a showing, so it has to be cleared and
// set again before the next one.
constexpr int kHeight = 224;
constexpr int kPanelHeight = 176;
constexpr int kRowTop = 62;
constexpr int kRowStep = 22;
constexpr int kLabelHeight = 16;

// Columns inside the panel: left edge and width.
struct Column {
    int left;
    int width;
};
constexpr Column kRankColumn{8, 18};
// The rank column ends at 8 + 18 = 26, so names start two pixels after it.
constexpr int kNameLeft = 28;
constexpr int kNumbersGap = 2;
constexpr int kShotsWidth = 40;
constexpr int kSecondsWidth = 44;
constexpr int kScoreWidth = 46;
constexpr int kPanelRightMargin = 8;

// The name column holds any name the entry boxes take; the numbers follow it.
struct Layout {
    Column name, shots, seconds, score;
    int panelWidth, width;
};

// Adds the columns up from left to right, so a wider name column pushes the numbers and both
// widths out by the same amount. If WideNameWidth gives 200, the name column is 202 wide, shots
// start at 232, seconds at 276 and score at 322; the panel is then 376 wide and the dialog 392.
Layout LayoutFor(const QFont& nameFont) {
    // The longest name the entry boxes take.
    const int longest = Look::WideNameWidth(nameFont, BestEntryDialog::kMaxNameLength) + 2;
    Layout l;
    l.name = {kNameLeft, longest};
    l.shots = {l.name.left + l.name.width + kNumbersGap, kShotsWidth};
    l.seconds = {l.shots.left + l.shots.width + 4, kSecondsWidth};
    l.score = {l.seconds.left + l.seconds.width + 2, kScoreWidth};
    l.panelWidth = l.score.left + l.score.width + kPanelRightMargin;
    // Eight pixels on each side of the panel, which BuildPanel places at x = 8.
    l.width = l.panelWidth + 16;
    return l;
}

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// The label gets its final width and font here, because SetCutText later measures against both.
// The panel owns it.
QLabel* MakeLabel(QWidget* panel, const QString& name, const QString& text, Column column, int top,
                  Qt::Alignment alignment, const QFont& font) {
    auto* label = new QLabel(text, panel);
    label->setObjectName(name);
    label->setGeometry(column.left, top, column.width, kLabelHeight);
    // Absolute: a column keeps its side whatever the direction of its text. A right-to-left
    // name would otherwise move to the right; it still reads right to left inside itself.
    label->setAlignment(alignment | Qt::AlignAbsolute | Qt::AlignVCenter);
    label->setFont(font);
    // Names come from the player or a hand-edited file: never read them as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Reads the panel's width, so the panel must have its geometry before a line is made.
void MakeLine(QWidget* panel, int top) {
    auto* line = new QFrame(panel);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Raised);
    line->setGeometry(6, top, panel->width() - 12, 2);
}

// A hand-edited file may hold any text in any column, longer than the column is wide: it ends
// in "…", and the whole text shows when the pointer rests on it.
void SetCutText(QLabel* label, const QString& text) {
    // Cut from the full text at every call, so a shorter entry that later takes the row shows
    // whole again.
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, label->width());
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : text);
}

// Worked out at the first call and kept. A constant at namespace level would ask for fonts before
// the application object exists.
const Layout& TableLayout() {
    static const Layout layout = LayoutFor(Look::TextFont(true));
    return layout;
}

}  // namespace

// The base class needs the width before the body runs, hence the shared TableLayout. The table is
// held by reference and must outlive the dialog.
BestPlayersDialog::BestPlayersDialog(const BestTable& table, QWidget* parent)
    : RecordsDialog(QStringLiteral("Quelvara"), TableLayout().width, kHeight, parent),
      table_(table) {
    setObjectName(QStringLiteral("TBPForm"));
    BuildPanel();
    auto* close = new FlatButton(QStringLiteral("Fechar"), this);
    close->setGeometry((width() - Look::kButtonWidth) / 2, kPanelHeight + 8 + 9, Look::kButtonWidth,
                       Look::kButtonHeight);
    connect(close, &FlatButton::clicked, this, &QDialog::accept);
    // Must follow BuildPanel: the rank label pointers are null until the rows are built.
    ClearRankMarks();
}

void BestPlayersDialog::BuildPanel() {
    const Layout& layout = TableLayout();
    const int panelWidth = layout.panelWidth;
    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(8, 8, panelWidth, kPanelHeight);

    const QString titleText = QStringLiteral("TOP Melhores Jogadores");
    auto* title = new ShadowLabel(titleText, panel);
    title->setFont(Look::TitleFont(18, true));
    title->SetTextColour(Look::kBestTitleInk);
    title->SetShadowColour(Look::kBestTitleShadow);
    const QFontMetrics metrics(title->font());
    const int titleWidth = metrics.horizontalAdvance(titleText) + 4;
    title->setGeometry((panelWidth - titleWidth) / 2, 5, titleWidth, metrics.height() + 2);

    MakeLine(panel, 32);
    const QFont heading = Look::TextFont(true);
    const Qt::Alignment right = Qt::AlignRight;
    // Headings take the same columns as the rows, which keeps them above their values; the rank
    // column has none.
    for (QLabel* label :
         {MakeLabel(panel, "hName", "Jogador", layout.name, 38, Qt::AlignLeft, heading),
          MakeLabel(panel, "hShots", "Cliques", layout.shots, 38, right, heading),
          MakeLabel(panel, "hSeconds", "Tempo", layout.seconds, 38, right, heading),
          MakeLabel(panel, "hScore", "Pontos", layout.score, 38, right, heading)})
        SetTextColour(label, Look::kAccentInk);
    MakeLine(panel, 56);
    for (int rank = 1; rank <= BestTable::kRanks; ++rank) BuildRow(panel, rank);
}

void BestPlayersDialog::BuildRow(QWidget* panel, int rank) {
    const size_t i = static_cast<size_t>(rank - 1);
    const QString r = QString::number(rank);
    // Rank 3 has index 2 and sits at 62 + 2 * 22 = 106.
    const int top = kRowTop + static_cast<int>(i) * kRowStep;
    const QFont bold = Look::TextFont(true);
    const Layout& layout = TableLayout();
    rankLabels_[i] =
        MakeLabel(panel, "o" + r, r + ".", kRankColumn, top, Qt::AlignLeft, Look::TextFont());
    nameLabels_[i] = MakeLabel(panel, "n" + r, {}, layout.name, top, Qt::AlignLeft, bold);
    shotsLabels_[i] = MakeLabel(panel, "sh" + r, {}, layout.shots, top, Qt::AlignRight, bold);
    secondsLabels_[i] = MakeLabel(panel, "t" + r, {}, layout.seconds, top, Qt::AlignRight, bold);
    scoreLabels_[i] = MakeLabel(panel, "sc" + r, {}, layout.score, top, Qt::AlignRight, bold);
    // The rank label is left out, as its colour belongs to ClearRankMarks and MarkRank.
    for (QLabel* label : {nameLabels_[i], shotsLabels_[i], secondsLabels_[i], scoreLabels_[i]})
        SetTextColour(label, rank == 1 ? Look::kFirstRankInk : Look::kOtherRanksInk);
}

void BestPlayersDialog::ClearRankMarks() {
    const QColor normal = QApplication::palette().color(QPalette::ButtonText);
    for (QLabel* label : rankLabels_) SetTextColour(label, normal);
}

// Leaves earlier marks alone, so call ClearRankMarks first or two ranks stay marked. RankLabel
// checks the index: a rank of 0 throws std::out_of_range.
void BestPlayersDialog::MarkRank(int rank) {
    SetTextColour(RankLabel(rank), Look::kNewRankInk);
}

void BestPlayersDialog::ShowTable() {
    for (size_t i = 0; i < rankLabels_.size(); ++i) {
        SetCutText(nameLabels_[i], table_.BestName[i]);
        SetCutText(shotsLabels_[i], table_.BestShots[i]);
        SetCutText(scoreLabels_[i], table_.BestScore[i]);
        SetCutText(secondsLabels_[i], table_.BestSeconds[i]);
    }
}

// Filled before the base class handles the event. A change to the table while the dialog is open
// needs another ShowTable call to appear.
void BestPlayersDialog::showEvent(QShowEvent* event) {
    ShowTable();
    RecordsDialog::showEvent(event);
}
