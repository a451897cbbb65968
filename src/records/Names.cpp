// The two-player names dialog.
#include "Names.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "FlatButton.h"
#include "ShadowLabel.h"

namespace {

// Asks for two player names in a fixed-size dialog. The constructor builds a frame with two
// captioned boxes and an OK button wired to accept; AskNames then runs the dialog and reads the
// boxes, which keep their text from one call to the next.
constexpr int kWidth = 220;
constexpr int kHeight = 142;

QLineEdit* MakeRow(QWidget* frame, const QString& caption, const QString& name, const QString& text,
                   int top) {
    auto* label = new QLabel(caption, frame);
    label->setGeometry(12, top, 60, 21);
    auto* edit = new QLineEdit(text, frame);
    edit->setObjectName(name);
    edit->setMaxLength(TNamesForm::kMaxNameLength);
    // The box ends at 76 + 110 = 186, inside the frame's width of 220 - 16 = 204.
    edit->setGeometry(76, top, 110, 21);
    return edit;
}

}  // namespace

TNamesForm::TNamesForm(QWidget* parent)
    : RecordsDialog(QStringLiteral("Jogadores"), kWidth, kHeight, parent) {
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(8, 8, kWidth - 16, 96);
    auto* title = new ShadowLabel(QStringLiteral("Nome dos Jogadores"), frame);
    title->setFont(TitleFont(16, true));
    title->setTextColor(QColor(0, 128, 128));
    title->setShadowColor(QColor(192, 192, 192));
    title->setGeometry(28, 6, kWidth - 56, 22);
    Edit1 = MakeRow(frame, QStringLiteral("Jogador 1"), QStringLiteral("Edit1"),
                    QStringLiteral("Um"), 36);
    Edit2 = MakeRow(frame, QStringLiteral("Jogador 2"), QStringLiteral("Edit2"),
                    QStringLiteral("Dois"), 64);
    OkButton = new FlatButton(QStringLiteral("OK"), this);
    OkButton->setGeometry((kWidth - 86) / 2, 112, 86, 22);
    connect(OkButton, &FlatButton::clicked, this, &QDialog::accept);
    // Only the first opening puts the focus here; later ones keep where the player left it.
    Edit1->setFocus();
}

// Blocks until the dialog closes. Closing it other than by OK gives nullopt, though the text typed
// stays in the boxes for the next call.
std::optional<std::array<QString, 2>> TNamesForm::AskNames() {
    if (exec() != QDialog::Accepted) return std::nullopt;
    return std::array<QString, 2>{Edit1->text(), Edit2->text()};
}
