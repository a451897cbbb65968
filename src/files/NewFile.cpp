// Writing a new file whole, so that no one ever sees it half written.
#include "NewFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "Temporaries.h"

namespace {

bool PutInPlace(const QByteArray& from, const NativePath& path) {
    const char* to = path.c_str();
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    // Some filesystems know no such rename; a hard link never replaces anything either.
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::link(from.constData(), to) != 0) return false;
    ::unlink(from.constData());
    return true;
}

}  // namespace

bool WriteNewFile(const NativePath& path, const QByteArray& bytes) {
    const std::optional<QByteArray> aside = WriteTemporaryBeside(path, bytes, std::nullopt);
    if (!aside) return false;
    if (PutInPlace(*aside, path)) return true;
    ::unlink(aside->constData());
    return false;
}

int CreateNewEmptyFile(const NativePath& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

int MakeFolders(const NativePath& path) {
    const QByteArray& bytes = path.Bytes();
    // Each folder on the way, from the top; one that already stands is taken as it is.
    for (qsizetype slash = bytes.indexOf('/', 1);; slash = bytes.indexOf('/', slash + 1)) {
        const QByteArray folder = slash < 0 ? bytes : bytes.left(slash);
        if (!folder.isEmpty() && ::mkdir(folder.constData(), 0777) != 0 && errno != EEXIST)
            return errno;
        if (slash < 0) break;
    }
    struct stat info {};
    if (::stat(bytes.constData(), &info) != 0) return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}
