// Loads the toolkit's Portuguese texts, whatever the user's locale.
#include "ToolkitTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

int InstallToolkitTranslations(QCoreApplication& app, const QString& directory) {
    // The last installed is searched first. The European catalogue is older and lacks some
    // contexts, the standard buttons' among them; the Brazilian one fills those in, and the
    // texts it alone gives ("Sim", "Não", "Cancelar", "Fechar") read the same in Portugal.
    int installed = 0;
    for (const char* catalogue : {"qtbase_pt_BR", "qt_pt_PT"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QLatin1String(catalogue), directory) &&
            QCoreApplication::installTranslator(translator)) {
            ++installed;
        } else {
            delete translator;
        }
    }
    return installed;
}

QString ToolkitTranslationsDirectory() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}
