// Where the settings file and the tune file live.
#include "ConfigDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>
#include <vector>

#include "NewFile.h"

namespace {

// $HOME, or the account's own home when it is unset or empty (as for a program started by a
// service); Qt would take the root folder instead.
QByteArray HomeDirectory() {
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty()) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return QByteArray(found->pw_dir);
    return QByteArrayLiteral("/");
}

}  // namespace

NativePath ConfigDirectory() {
    QByteArray base = qgetenv("XDG_CONFIG_HOME");
    // A relative value is invalid by the base-directory rules and would follow the working folder.
    if (!base.startsWith('/')) {
        base = HomeDirectory();
        if (!base.endsWith('/')) base += '/';
        base += ".config";
    }
    const NativePath directory = NativePath(base).Child("quelvara");
    MakeFolders(directory);
    return directory;
}
