// Where the settings file and the tune file live.
#include "ConfigDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QtGlobal>
#include <vector>

namespace {

// $HOME, or the account's own home when it is unset or empty (as for a program started by a
// service); Qt would take the root folder instead.
QString HomeDirectory() {
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty()) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return QFile::decodeName(found->pw_dir);
    return QDir::rootPath();
}

}  // namespace

QString ConfigDirectory() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is invalid by the base-directory rules and would follow the working folder.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = HomeDirectory() + QStringLiteral("/.config");
    const QString directory = base + QStringLiteral("/quelvara");
    QDir().mkpath(directory);
    return directory;
}
