// The toolkit's own texts in the game's European Portuguese, and a start without them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <memory>

#include "ToolkitTranslations.h"

// Loads no catalogue itself, so the translations must already be installed in the application
// object when this runs.
TEST(ToolkitTexts, StandardButtonsAndTheNameBoxMenuReadAsInPortugal) {
    // Never shown: the standard buttons get their texts on construction, so no modal loop waits
    // for an answer.
    QMessageBox question(QMessageBox::NoIcon, QStringLiteral("Quelvara"), QStringLiteral("?"),
                         QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(question.button(QMessageBox::Yes)->text(), QStringLiteral("&Sim"));
    EXPECT_EQ(question.button(QMessageBox::No)->text(), QString::fromUtf8("&Não"));
    QMessageBox message(QMessageBox::NoIcon, QStringLiteral("Quelvara"), QStringLiteral("!"),
                        QMessageBox::Ok);
    EXPECT_EQ(message.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));

    QLineEdit box;
    // The caller owns this menu; declared after the box, it is destroyed first.
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions()) {
        // Qt may put the shortcut after a tab: "&Copiar\tCtrl+C" is kept as "&Copiar".
        if (!action->isSeparator()) texts << action->text().section(QLatin1Char('\t'), 0, 0);
    }
    // Where the two catalogues differ, the European word wins ("Apagar", not "Excluir").
    for (const char* text :
         {"&Desfazer", "&Refazer", "Cor&tar", "&Copiar", "Co&lar", "Apagar", "Seleccionar Tudo"}) {
        // Matches a whole entry, mnemonic ampersand included; extra entries and their order don't
        // matter.
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text)))
            << text << " in " << texts.join('|').toStdString();
    }
}

TEST(ToolkitTexts, MissingCataloguesAreNoFailure) {
    QTemporaryDir empty;
    // A fresh folder holds no catalogue, so 0 is expected.
    EXPECT_EQ(InstallToolkitTranslations(*QCoreApplication::instance(), empty.path()), 0);
}
