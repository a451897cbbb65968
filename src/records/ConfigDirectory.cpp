// Where the settings file and the tune file live.
#include "ConfigDirectory.h"

#include <QDir>
#include <QtGlobal>

QString ConfigDirectory() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is invalid by the base-directory rules and would follow the working folder.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    const QString directory = base + QStringLiteral("/quelvara");
    QDir().mkpath(directory);
    return directory;
}
