// The toolkit's own texts (standard buttons, the edit boxes' menu) in Portuguese.
#pragma once

#include <QString>

class QCoreApplication;

// Installs Debian's catalogues from `directory`, the European one searched first and the
// Brazilian one for the texts it lacks. Returns how many were found; without them the
// toolkit's texts stay in English and nothing else changes.
int InstallToolkitTranslations(QCoreApplication& app, const QString& directory);

// The toolkit's own translations directory.
QString ToolkitTranslationsDirectory();
