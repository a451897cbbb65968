// The best-players table dialog.
#include "BPUnit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>

#include "FlatButton.h"
#include "ShadowLabel.h"

namespace {

// The layout is in fixed pixels: the panel keeps an 8-pixel margin on each side, so it is 360 - 16
// = 344 wide.
constexpr int kWidth = 360;
constexpr int kHeight = 224;
constexpr int kPanelWidth = kWidth - 16;
constexpr int kPanelHeight = 176;
// Rows start below the second line, drawn at 56. Rank 5 starts at 62 + 4 * 22 = 150 and ends at
// 166, inside the panel's 176; a further row would not fit.
constexpr int kRowTop = 62;
constexpr int kRowStep = 22;
constexpr int kLabelHeight = 16;

// Columns inside the panel: left edge and width.
struct Column {
    int left;
    int width;
};
// The columns must not overlap and must end within the panel: the last one stops at 290 + 46 = 336
// of 344.
constexpr Column kRankColumn{8, 18};
constexpr Column kNameColumn{28, 170};
constexpr Column kShotsColumn{200, 40};
constexpr Column kSecondsColumn{244, 44};
constexpr Column kScoreColumn{290, 46};

const QColor kFirstRank(0, 128, 0);
const QColor kOtherRanks(0, 128, 128);
const QColor kHeading(0, 0, 128);
const QColor kTitle(128, 128, 128);
const QColor kMark(255, 0, 0);

// Works on a copy of the widget's palette, so its other colours stay as they were. A QLabel draws
// plain text in the WindowText role.
void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// The caller chooses only the horizontal alignment; vertical centring is added here. The panel, as
// parent, owns the label.
QLabel* MakeLabel(QWidget* panel, const QString& name, const QString& text, Column column, int top,
                  Qt::Alignment alignment, const QFont& font) {
    auto* label = new QLabel(text, panel);
    label->setObjectName(name);
    label->setGeometry(column.left, top, column.width, kLabelHeight);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setFont(font);
    // Names come from the player or a hand-edited file: never read them as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void MakeLine(QWidget* panel, int top) {
    auto* line = new QFrame(panel);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Raised);
    line->setGeometry(6, top, kPanelWidth - 12, 2);
}

}  // namespace

TBPForm::TBPForm(const BestTable& table, QWidget* parent)
    : RecordsDialog(QStringLiteral("Quelvara"), kWidth, kHeight, parent), table_(table) {
    // The panel comes first because ClearRankMarks below goes through the rank labels that
    // BuildRow stores.
    BuildPanel();
    auto* close = new FlatButton(QStringLiteral("Fechar"), this);
    close->setGeometry((kWidth - 86) / 2, kPanelHeight + 8 + 9, 86, 22);
    connect(close, &FlatButton::clicked, this, &QDialog::accept);
    ClearRankMarks();
}

void TBPForm::BuildPanel() {
    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(8, 8, kPanelWidth, kPanelHeight);

    const QString titleText = QStringLiteral("TOP Melhores Jogadores");
    auto* title = new ShadowLabel(titleText, panel);
    title->setFont(TitleFont(18, true));
    title->setTextColor(kTitle);
    title->setShadowColor(Qt::white);
    const QFontMetrics metrics(title->font());
    // Measured in the title's own font, which must therefore be set before this, so that the
    // centring holds whatever font is in use.
    const int titleWidth = metrics.horizontalAdvance(titleText) + 4;
    title->setGeometry((kPanelWidth - titleWidth) / 2, 5, titleWidth, metrics.height() + 2);

    MakeLine(panel, 32);
    const QFont heading = DialogFont(11, true);
    const Qt::Alignment right = Qt::AlignRight;
    for (QLabel* label :
         {MakeLabel(panel, "hName", "Jogador", kNameColumn, 38, Qt::AlignLeft, heading),
          MakeLabel(panel, "hShots", "Cliques", kShotsColumn, 38, right, heading),
          MakeLabel(panel, "hSeconds", "Tempo", kSecondsColumn, 38, right, heading),
          MakeLabel(panel, "hScore", "Pontos", kScoreColumn, 38, right, heading)})
        SetTextColour(label, kHeading);
    MakeLine(panel, 56);
    for (int rank = 1; rank <= BestTable::kRanks; ++rank) BuildRow(panel, rank);
}

// Ranks count from 1 and the arrays from 0: rank 3 goes to index 2, at top 62 + 2 * 22 = 106. All
// cells but the rank number stay empty until FormActivate fills them.
void TBPForm::BuildRow(QWidget* panel, int rank) {
    const size_t i = static_cast<size_t>(rank - 1);
    const QString r = QString::number(rank);
    const int top = kRowTop + static_cast<int>(i) * kRowStep;
    const QFont bold = DialogFont(11, true);
    o_[i] = MakeLabel(panel, "o" + r, r + ".", kRankColumn, top, Qt::AlignLeft, DialogFont(11));
    n_[i] = MakeLabel(panel, "n" + r, {}, kNameColumn, top, Qt::AlignLeft, bold);
    sh_[i] = MakeLabel(panel, "sh" + r, {}, kShotsColumn, top, Qt::AlignRight, bold);
    t_[i] = MakeLabel(panel, "t" + r, {}, kSecondsColumn, top, Qt::AlignRight, bold);
    sc_[i] = MakeLabel(panel, "sc" + r, {}, kScoreColumn, top, Qt::AlignRight, bold);
    // The rank number is left out, as its colour belongs to ClearRankMarks and MarkRank.
    for (QLabel* label : {n_[i], sh_[i], t_[i], sc_[i]})
        SetTextColour(label, rank == 1 ? kFirstRank : kOtherRanks);
}

void TBPForm::ClearRankMarks() {
    // Taken from the application's palette, since a label's own may still hold the mark's colour.
    const QColor normal = QApplication::palette().color(QPalette::ButtonText);
    for (QLabel* label : o_) SetTextColour(label, normal);
}

// Leaves earlier marks in place, so a caller that wants a single one calls ClearRankMarks first.
void TBPForm::MarkRank(int rank) {
    SetTextColour(RankLabel(rank), kMark);
}

void TBPForm::FormActivate() {
    for (size_t i = 0; i < o_.size(); ++i) {
        n_[i]->setText(table_.BestName[i]);
        sh_[i]->setText(table_.BestShots[i]);
        sc_[i]->setText(table_.BestScore[i]);
        t_[i]->setText(table_.BestSeconds[i]);
    }
}

void TBPForm::showEvent(QShowEvent* event) {
    // The texts are copied afresh at each show, before the base class handles the event, so a
    // reused dialog does not keep the rows of its last showing.
    FormActivate();
    RecordsDialog::showEvent(event);
}
