// Writing a new file whole, so that no one ever sees it half written.
#include "NewFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "Temporaries.h"

namespace {

bool PutInPlace(const QByteArray& from, const NativePath& path, Placement placement) {
    const char* to = path.c_str();
    if (placement == Placement::OverTheEntry) return ::rename(from.constData(), to) == 0;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    // Some filesystems know no such rename; a hard link never replaces anything either.
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::link(from.constData(), to) != 0) return false;
    ::unlink(from.constData());
    return true;
}

}  // namespace

bool WriteNewFile(const NativePath& path, const QByteArray& bytes, Placement placement) {
    const std::optional<QByteArray> aside = WriteTemporaryBeside(path, bytes, std::nullopt);
    if (!aside) return false;
    if (PutInPlace(*aside, path, placement)) return true;
    ::unlink(aside->constData());
    return false;
}

int CreateNewEmptyFile(const NativePath& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}
