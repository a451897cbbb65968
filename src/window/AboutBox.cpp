// Builds the About dialog.
#include "AboutBox.h"

#include <QUrl>

#include "Bevel.h"
#include "FlatButton.h"
#include "LinkImage.h"
#include "LinkLabel.h"
#include "Look.h"
#include "PictureCatalogue.h"
#include "ProjectLinks.h"
#include "ShadowLabel.h"
#include "TitleBarHints.h"

namespace {
// The parent owns the label it gets here, so callers may drop the returned pointer. The text is
// drawn on a single line and cut off at the edges of `place`, so a longer text or a larger
// pixelSize needs a larger rectangle.
ShadowLabel* Title(QWidget* parent, const char* name, const QString& text, QRect place,
                   int pixelSize) {
    auto* label = new ShadowLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    label->setFont(Look::TitleFont(pixelSize));
    label->SetTextColour(Look::kTitleInk);
    label->SetShadowColour(Look::kTitleShadow);
    // Every item of the dialog sits on its middle line.
    label->SetAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}
}  // namespace

// Children stand at fixed client coordinates worked out for this 236 by 188 size: the middle line
// is x = 118, and the close button meets it as 75 + 86 / 2. A new width means moving them all.
AboutBox::AboutBox(QWidget* parent)
    : FixedDialog(
          parent,
          Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
          236, 188) {
    setObjectName(QStringLiteral("Acerca"));
    setWindowTitle(QStringLiteral("Quelvara"));
    // Bold or not as the desktop's own type.
    setFont(Look::TextFontOpenWeight());
    // Only the Window role changes; the flat button takes its face from the Button role and so
    // keeps the desktop's colour.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Look::kAboutFace);
    setPalette(palette);
    setAutoFillBackground(true);

    Title(this, "RxLabel1", QStringLiteral("Quelvara"), QRect(39, 15, 159, 33), 24);
    Title(this, "RxLabel2", QStringLiteral("Versão 2.0"), QRect(78, 47, 80, 23), 16);

    // Only moved, not sized: the picture fixes its own size unless it is null.
    auto* logo = new LinkImage(PictureCatalogue::AboutLogo(), QUrl(ProjectLinks::kWebSite), this);
    logo->setObjectName(QStringLiteral("URLImage2"));
    logo->move(58, 79);

    auto* author = new LinkLabel(ProjectLinks::kAuthorName, QUrl(ProjectLinks::kContactMail), this);
    author->setObjectName(QStringLiteral("URLLabel1"));
    author->setGeometry(64, 110, 109, 19);
    author->setFont(Look::TitleFont(13, true));
    author->setAlignment(Qt::AlignCenter);
    // A QLabel writes in its palette's WindowText colour, unlike the titles, which carry their
    // own.
    QPalette teal = author->palette();
    teal.setColor(QPalette::WindowText, Look::kTitleInk);
    author->setPalette(teal);

    auto* line = new Bevel(Bevel::Shape::TopLine, this);
    line->setObjectName(QStringLiteral("Bevel2"));
    line->setGeometry(33, 142, 171, 11);

    auto* close = new FlatButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setGeometry(75, 153, Look::kButtonWidth, Look::kButtonHeight);
    connect(close, &FlatButton::clicked, this, &QDialog::accept);
    // Has to run before the dialog is first shown, as the hints must be there when the window is
    // mapped.
    AskForTitleBarButtons(*this, TitleBarButtons::CloseOnly);
}
