// The program's own temporary files: how they are named, made and, once abandoned, removed.
#include "Temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include "Descriptor.h"
#include "PathParts.h"
#include "WriteAll.h"

namespace {

constexpr char kTemporaryMarker[] = ".quelvara-tmp.";
constexpr int kSuffixLength = 6;

QByteArray RandomSuffix() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix;
    for (int i = 0; i < kSuffixLength; ++i)
        suffix += kLetters[QRandomGenerator::global()->bounded(62)];
    return suffix;
}

// Exactly the letters and digits RandomSuffix draws from, whatever the locale calls a letter.
bool IsSuffix(const char* text) {
    int length = 0;
    for (; text[length] != '\0'; ++length) {
        const char c = text[length];
        const bool drawn =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (length == kSuffixLength || !drawn) return false;
    }
    return length == kSuffixLength;
}

std::optional<QByteArray> CreateTemporary(const QByteArray& target, int& fd) {
    const auto [folder, name] = SplitPath(target);
    const QByteArray prefix = folder + "/." + name + kTemporaryMarker;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temporary = prefix + RandomSuffix();
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return temporary;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

// Names are compared as the bytes on disk, so a name in another encoding can never pass for ours.
void RemoveStaleTemporariesOf(const QByteArray& folder, const QByteArray& fileName,
                              std::chrono::seconds age) {
    const QByteArray prefix = '.' + fileName + kTemporaryMarker;
    const std::time_t before = std::time(nullptr) - age.count();
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, prefix.constData(), size_t(prefix.size())) != 0 ||
            !IsSuffix(name + prefix.size()))
            continue;
        struct stat info {};
        // Another account's file is never ours, whatever its name: not even root removes it.
        if (::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid() && info.st_mtime < before)
            ::unlinkat(fd, name, 0);
    }
    ::closedir(dir);
}

// The owner first: giving a file away clears its set-user and set-group bits, which the mode
// then restores.
bool Keep(int fd, const FileAttributes& kept) {
    struct stat made {};
    if (::fstat(fd, &made) != 0) return false;
    if ((made.st_uid != kept.owner || made.st_gid != kept.group) &&
        ::fchown(fd, kept.owner, kept.group) != 0) {
        // Only root may give a file to another account; the group alone goes to its members.
        if (made.st_uid != kept.owner) return false;
    }
    return ::fchmod(fd, kept.mode) == 0;
}

}  // namespace

std::optional<QByteArray> WriteTemporaryBeside(const NativePath& target, const QByteArray& bytes,
                                               const std::optional<FileAttributes>& kept) {
    int fd = -1;
    const std::optional<QByteArray> temporary = CreateTemporary(target.Bytes(), fd);
    if (!temporary) return std::nullopt;
    Descriptor file(fd);
    const bool written = (!kept || Keep(file.Get(), *kept)) && WriteAll(file.Get(), bytes) &&
                         ::fsync(file.Get()) == 0 && file.Close();
    if (!written) {
        ::unlink(temporary->constData());
        return std::nullopt;
    }
    return temporary;
}

void RemoveStaleTemporariesBeside(const NativePath& path, std::chrono::seconds age) {
    const auto [folder, name] = SplitPath(path.Bytes());
    RemoveStaleTemporariesOf(folder, name, age);
}

void RemoveStaleTemporaries(const NativePath& path, std::chrono::seconds age) {
    RemoveStaleTemporariesBeside(path, age);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return;
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved) || ::stat(resolved, &info) != 0 ||
        !S_ISREG(info.st_mode))
        return;
    const auto [targetFolder, targetName] = SplitPath(QByteArray(resolved));
    RemoveStaleTemporariesOf(targetFolder, targetName, age);
}
