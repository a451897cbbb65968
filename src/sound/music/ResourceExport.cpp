// Writing a compiled-in resource to disk, byte for byte.
#include "ResourceExport.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

#include "ResourceLookup.h"
#include "SoundErrors.h"

namespace quelvara::sound {

namespace {

void Fire(const TResourceExport::NotifyEvent& event, TResourceExport& sender) {
    if (event) event(sender);
}

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// Anything standing at the path but a directory counts as the file, whatever it is: a file, a
// link (even to nowhere), a pipe, a device. None of them is ever written through.
bool SomethingStandsAt(const QString& path) {
    struct stat info {};
    return ::lstat(Native(path).constData(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// The file is written aside as `.<name>.quelvara-tmp.` and six letters or digits: hidden, and
// marked as ours, so that no name a person gives a file can match it. The settings file's
// temporaries are named by the same rule.
constexpr char kAsideMarker[] = ".quelvara-tmp.";
constexpr int kSuffixLength = 6;
// A write-out takes milliseconds; an aside file this old was left by one that was killed.
constexpr std::time_t kStaleAfterSeconds = 60;

// The folder part of a path and its last name, as the system splits them.
std::pair<QByteArray, QByteArray> SplitPath(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return {".", path};
    return {slash == 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1)};
}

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

// Removes the aside files a write-out killed midway left beside the file, once old enough that
// no other copy of the program can still be writing one: regular files named exactly by the
// rule, never a link or anything else.
void RemoveStaleAsides(const QString& path) {
    const auto [folder, name] = SplitPath(Native(path));
    const QByteArray prefix = '.' + name + kAsideMarker;
    const std::time_t before = std::time(nullptr) - kStaleAfterSeconds;
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const char* entryName = entry->d_name;
        if (std::strncmp(entryName, prefix.constData(), size_t(prefix.size())) != 0 ||
            !IsSuffix(entryName + prefix.size()))
            continue;
        struct stat info {};
        if (::fstatat(fd, entryName, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            info.st_mtime < before)
            ::unlinkat(fd, entryName, 0);
    }
    ::closedir(dir);
}

// A new file of our own beside the target, created exclusively so it can never be anyone else's.
std::optional<QByteArray> CreateAside(const QString& path, int& fd) {
    const auto [folder, name] = SplitPath(Native(path));
    const QByteArray prefix = folder + "/." + name + kAsideMarker;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray aside = prefix + RandomSuffix();
        fd = ::open(aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return aside;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

bool WriteAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        left -= n;
    }
    return ::fsync(fd) == 0;
}

// Puts the finished file in place: over whatever entry stands there when replacing (the entry
// itself, never the target of a link), else only where nothing stands.
bool PutInPlace(const QByteArray& from, const QString& path, bool replace) {
    const QByteArray to = Native(path);
    if (replace) return ::rename(from.constData(), to.constData()) == 0;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Some filesystems know no such rename; a hard link never replaces anything either.
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::link(from.constData(), to.constData()) != 0) return false;
    ::unlink(from.constData());
    return true;
}

// The file is never rewritten once it exists, so a half-written one would stay broken for good:
// it is written aside and put in place only when complete.
void WriteWhole(const QString& path, const QByteArray& bytes, bool replace) {
    int fd = -1;
    const std::optional<QByteArray> aside = CreateAside(path, fd);
    bool written = aside.has_value();
    if (aside) {
        written = WriteAll(fd, bytes);
        written = ::close(fd) == 0 && written && PutInPlace(*aside, path, replace);
        if (!written) ::unlink(aside->constData());
    }
    if (!written) throw FileCreateError("Cannot create file " + path.toStdString());
}

}  // namespace

std::int32_t TResourceExport::ExportFile() {
    ResourceSize = -1;
    if (!ExportFileName.isEmpty()) RemoveStaleAsides(ExportFileName);
    const auto resourcePath = FindResource(ResourceCategory, ResourceName);
    if (!resourcePath) {
        Fire(OnResourceNotFound, *this);
        return ResourceNotFound;
    }

    QFile resource(*resourcePath);
    if (!resource.open(QIODevice::ReadOnly)) {
        Fire(OnLoadResourceError, *this);
        return LoadResourceError;
    }
    const QByteArray bytes = resource.readAll();
    ResourceSize = static_cast<std::int32_t>(bytes.size());

    if (!Overwrite && SomethingStandsAt(ExportFileName)) {
        Fire(OnWriteFileError, *this);
        return FileExists;
    }

    WriteWhole(ExportFileName, bytes, Overwrite);
    if (OnSuccess) OnSuccess(*this, ResourceSize);
    return Written;
}

}  // namespace quelvara::sound
