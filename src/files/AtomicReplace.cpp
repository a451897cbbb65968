// Replacing a whole file in one step.
#include "AtomicReplace.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "Descriptor.h"
#include "PathParts.h"
#include "Temporaries.h"

namespace {

// What the replacement puts in place: the file itself, or the file a link points to.
struct Target {
    QByteArray path;
    std::optional<FileAttributes> kept;  // none for a file not there yet
};

std::optional<Target> ResolveTarget(const NativePath& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0)
        return errno == ENOENT ? std::optional<Target>(Target{path.Bytes(), std::nullopt})
                               : std::nullopt;
    QByteArray target = path.Bytes();
    if (S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        // A link to nowhere is refused: it must not make a file appear wherever it points.
        if (!::realpath(path.c_str(), resolved)) return std::nullopt;
        target = resolved;
    }
    struct stat file {};
    if (::stat(target.constData(), &file) != 0 || !S_ISREG(file.st_mode)) return std::nullopt;
    // The rename would go through a read-only file; its owner made it so to keep it as it is.
    if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0) return std::nullopt;
    return Target{target, FileAttributes{file.st_mode & 07777, file.st_uid, file.st_gid}};
}

// Where the folder cannot be opened or synced the file is in place all the same; only a power
// cut could still lose the rename, and there is nothing better to do about it here.
void SyncFolder(const QByteArray& folder) {
    const Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid()) ::fsync(dir.Get());
}

}  // namespace

bool ReplaceFileAtomically(const NativePath& path, const QByteArray& bytes) {
    const std::optional<Target> target = ResolveTarget(path);
    if (!target) return false;
    const NativePath targetPath(target->path);
    const std::optional<QByteArray> temporary =
        WriteTemporaryBeside(targetPath, bytes, target->kept);
    if (!temporary) return false;
    if (::rename(temporary->constData(), target->path.constData()) != 0) {
        ::unlink(temporary->constData());
        return false;
    }
    SyncFolder(SplitPath(target->path).first);
    return true;
}
