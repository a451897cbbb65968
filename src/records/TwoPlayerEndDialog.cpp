// The two-player result dialog.
#include "TwoPlayerEndDialog.h"

#include <QListWidget>

#include "FlatButton.h"
#include "Look.h"
#include "Ranking.h"
#include "ShadowLabel.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 120;
constexpr int kRowHeight = 13;
constexpr int kListTop = 40;
// Three rows of 13 plus 2 give 41, so lists that start at 40 end at 81, clear of the button at 90.
constexpr int kListHeight = 3 * kRowHeight + 2;

// Builds a display-only list: it takes no focus or selection and shows no scroll bars, so nothing
// on screen hints at rows beyond the third. The parent owns the list.
QListWidget* MakeList(QWidget* parent, const QString& name, int left, int width) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setFrameShape(QFrame::NoFrame);
    list->setFocusPolicy(Qt::NoFocus);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setUniformItemSizes(true);
    list->setGeometry(left, kListTop, width, kListHeight);
    return list;
}

void FillList(QListWidget* list, const QStringList& texts) {
    list->clear();
    for (const QString& text : texts) {
        auto* item = new QListWidgetItem(text, list);
        // The hint fixes the row height whatever the font, which keeps three rows inside
        // kListHeight. Equal hints also keep the promise setUniformItemSizes makes to the view.
        item->setSizeHint(QSize(list->width(), kRowHeight));
    }
}

}  // namespace

TwoPlayerEndDialog::TwoPlayerEndDialog(QWidget* parent)
    : RecordsDialog(QStringLiteral("Fim"), kWidth, kHeight, parent) {
    setObjectName(QStringLiteral("TMultiEndForm"));
    auto* title = new ShadowLabel(QStringLiteral("Fim do Jogo"), this);
    title->setFont(Look::TitleFont(20, true));
    title->SetTextColour(Look::kTitleInk);
    title->SetShadowColour(Look::kTitleShadow);
    title->setGeometry(46, 8, kWidth - 60, 26);
    // The names span 16 to 136 and the scores 140 to 184, leaving a margin of 16 on both sides of
    // the 200 width.
    NameList = MakeList(this, QStringLiteral("NameList"), 16, 120);
    ScoreList = MakeList(this, QStringLiteral("ScoreList"), 140, 44);
    auto* close = new FlatButton(QStringLiteral("Fechar"), this);
    close->setGeometry((kWidth - Look::kButtonWidth) / 2, 90, Look::kButtonWidth,
                       Look::kButtonHeight);
    connect(close, &FlatButton::clicked, this, &QDialog::accept);
}

// The columns are separate lists, tied only by row number, so Names() and Scores() must come in
// the same order.
void TwoPlayerEndDialog::Fill(const Ranking& ranking) {
    FillList(NameList, ranking.Names());
    FillList(ScoreList, ranking.Scores());
}
