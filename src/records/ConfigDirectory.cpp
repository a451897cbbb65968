// Where the settings file and the tune file live.
#include "ConfigDirectory.h"

#include <QDir>
#include <QtGlobal>

QString ConfigDirectory() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    const QString directory = base + QStringLiteral("/quelvara");
    QDir().mkpath(directory);
    return directory;
}
