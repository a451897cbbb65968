// The two-player names dialog.
#include "PlayerNamesDialog.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "FlatButton.h"
#include "Look.h"
#include "ShadowLabel.h"

namespace {

// Asks for two player names in a dialog sized to fit the longest name its boxes accept. The
// constructor makes the boxes first, derives the dialog's width from them, and only then places
// the frame, title and OK button. AskNames can be called again and again on the same dialog,
// reading the boxes after each run.
constexpr int kMinimumWidth = 220;
constexpr int kHeight = 142;
constexpr int kBoxLeft = 76;
constexpr int kMinimumBoxWidth = 110;

// The box is measured only once it exists, since NameBoxWidth takes the edit itself; both rows get
// the same limit.
QLineEdit* MakeRow(QWidget* frame, const QString& caption, const QString& name, const QString& text,
                   int top) {
    auto* label = new QLabel(caption, frame);
    label->setGeometry(12, top, 60, Look::kNameBoxHeight);
    auto* edit = new QLineEdit(text, frame);
    edit->setObjectName(name);
    edit->setMaxLength(PlayerNamesDialog::kMaxNameLength);
    // Ten wide letters, the longest name the box takes, show whole.
    const int width =
        std::max(kMinimumBoxWidth, Look::NameBoxWidth(*edit, PlayerNamesDialog::kMaxNameLength));
    edit->setGeometry(kBoxLeft, top, width, Look::kNameBoxHeight);
    return edit;
}

}  // namespace

PlayerNamesDialog::PlayerNamesDialog(QWidget* parent)
    : RecordsDialog(QStringLiteral("Jogadores"), kMinimumWidth, kHeight, parent) {
    setObjectName(QStringLiteral("TNamesForm"));
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Player1Edit = MakeRow(frame, QStringLiteral("Jogador 1"), QStringLiteral("Edit1"),
                          QStringLiteral("Um"), 36);
    Player2Edit = MakeRow(frame, QStringLiteral("Jogador 2"), QStringLiteral("Edit2"),
                          QStringLiteral("Dois"), 64);
    // The dialog grows only if the boxes need more room than it has.
    const int width = std::max(kMinimumWidth, Player1Edit->geometry().right() + 1 + 18 + 16);
    // With the minimum box of 110, right() is 185 and the sum is 185 + 1 + 18 + 16 = 220, exactly
    // the minimum; a box of 130 makes the dialog 240 wide.
    setFixedSize(width, kHeight);
    frame->setGeometry(8, 8, width - 16, 96);
    auto* title = new ShadowLabel(QStringLiteral("Nome dos Jogadores"), frame);
    title->setFont(Look::TitleFont(16, true));
    title->SetTextColour(Look::kTitleInk);
    title->SetShadowColour(Look::kTitleShadow);
    title->setGeometry(28, 6, width - 56, 22);
    OkButton = new FlatButton(QStringLiteral("OK"), this);
    OkButton->setGeometry((width - Look::kButtonWidth) / 2, 112, Look::kButtonWidth,
                          Look::kButtonHeight);
    connect(OkButton, &FlatButton::clicked, this, &QDialog::accept);
    // Only the first opening puts the focus here; later ones keep where the player left it.
    Player1Edit->setFocus();
}

// Player 1's name comes first. Names are returned as typed, so an emptied box gives an empty
// string, not nullopt.
std::optional<std::array<QString, 2>> PlayerNamesDialog::AskNames() {
    if (exec() != QDialog::Accepted) return std::nullopt;
    return std::array<QString, 2>{Player1Edit->text(), Player2Edit->text()};
}
