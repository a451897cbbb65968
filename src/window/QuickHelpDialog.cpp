// Builds the quick help dialog.
#include "QuickHelpDialog.h"

#include <QCloseEvent>
#include <QTextEdit>

#include "BoardGeometry.h"
#include "FlatButton.h"
#include "Look.h"
#include "TitleBarHints.h"

const QStringList& QuickHelpDialog::HelpLines() {
    // Several lines end in a blank: they are kept as the text has always been.
    static const QStringList lines{
        QString(),
        QStringLiteral("No tabuleiro há %1 pares de imagens escondidas ").arg(kPairs),
        QStringLiteral("selecionadas aleatoriamente de um total de %1.").arg(kPictureCount),
        QStringLiteral("A ideia é encontrar imagens idênticas que, quando "),
        QStringLiteral("encontradas, são removidas do tabuleiro."),
        QString(),
        QStringLiteral("Para jogar, clica em duas cartas com o botão "),
        QStringLiteral("ESQUERDO do rato. Para esconder as imagens clica "),
        QStringLiteral("com o botão DIREITO. O jogo termina quando "),
        QStringLiteral("todas as imagens forem removidas."),
        QString(),
        QStringLiteral("As imagens devem ser encontradas no menor "),
        QStringLiteral("tempo possível e com o menor número de cliques, "),
        QStringLiteral("pois a pontuação depende destes dois factores."),
    };
    return lines;
}

QuickHelpDialog::QuickHelpDialog(QWidget* parent)
    : FixedDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint, 329, 262) {
    setObjectName(QStringLiteral("QHelpForm"));
    setWindowTitle(QStringLiteral("Ajuda Rápida"));
    // Bold or not as the desktop's own type.
    setFont(Look::TextFontOpenWeight());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Look::FaceColour(*this));
    palette.setColor(QPalette::WindowText, Look::kAccentInk);
    setPalette(palette);
    setAutoFillBackground(true);

    helpText_ = new QTextEdit(this);
    helpText_->setObjectName(QStringLiteral("Memo1"));
    helpText_->setGeometry(10, 6, 309, 209);
    helpText_->setReadOnly(true);
    helpText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    helpText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    helpText_->setLineWrapMode(QTextEdit::NoWrap);
    helpText_->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    helpText_->setPlainText(HelpLines().join(QLatin1Char('\n')));
    // Disabled so nothing can be selected or scrolled, yet it must stay easy to read.
    QPalette memo = helpText_->palette();
    memo.setColor(QPalette::Disabled, QPalette::Text, Look::kAccentInk);
    memo.setColor(QPalette::Disabled, QPalette::Base, memo.color(QPalette::Active, QPalette::Base));
    helpText_->setPalette(memo);
    helpText_->setEnabled(false);

    auto* ok = new FlatButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(122, 228, Look::kButtonWidth, Look::kButtonHeight);
    connect(ok, &FlatButton::clicked, this, &QDialog::accept);
    AskForTitleBarButtons(*this, TitleBarButtons::None);
}

void QuickHelpDialog::closeEvent(QCloseEvent* event) {
    // Only its "OK" closes it: a window manager that draws a close button on it all the same, or
    // closes it by a key, is refused. Its own "OK" closes it without asking here.
    event->ignore();
}
