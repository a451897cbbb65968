// Reading and replacing a whole file safely: never blocking, never through anything but a file.
#include "AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

namespace {

// Far beyond any settings file; reading more would only risk the memory of the whole program.
constexpr qint64 kMaxFileSize = qint64(1) << 30;

// A temporary file is `.<name>.quelvara-tmp.` and six letters or digits: hidden, and marked as
// ours, so that no name a person gives a file (a backup, an editor's swap file) can match it and
// be taken for one. The tune's write-out names its temporaries by the same rule.
constexpr char kTemporaryMarker[] = ".quelvara-tmp.";
constexpr int kSuffixLength = 6;

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// Closes a descriptor on every way out.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closing can report a write that failed late (on network filesystems, for one).
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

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
    return true;
}

// What the replacement puts in place: the file itself, or the file a link points to.
struct Target {
    QString path;
    std::optional<mode_t> mode;  // none for a file not there yet
};

std::optional<Target> ResolveTarget(const QString& path) {
    struct stat link {};
    if (::lstat(Native(path).constData(), &link) != 0)
        return errno == ENOENT ? std::optional<Target>(Target{path, std::nullopt}) : std::nullopt;
    QString target = path;
    if (S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        // A link to nowhere is refused: it must not make a file appear wherever it points.
        if (!::realpath(Native(path).constData(), resolved)) return std::nullopt;
        target = QFile::decodeName(resolved);
    }
    struct stat file {};
    if (::stat(Native(target).constData(), &file) != 0 || !S_ISREG(file.st_mode))
        return std::nullopt;
    // The rename would go through a read-only file; its owner made it so to keep it as it is.
    if (::faccessat(AT_FDCWD, Native(target).constData(), W_OK, AT_EACCESS) != 0)
        return std::nullopt;
    return Target{target, file.st_mode & 07777};
}

QByteArray RandomSuffix() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix;
    for (int i = 0; i < kSuffixLength; ++i)
        suffix += kLetters[QRandomGenerator::global()->bounded(62)];
    return suffix;
}

// The folder part of a path and its last name, split as the system splits them: no link is read
// and no ".." folded, so the folder is the one the system would put the file in.
std::pair<QByteArray, QByteArray> SplitPath(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return {".", path};
    return {slash == 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1)};
}

// A new file of our own beside the target, created exclusively so it can never be anyone else's.
std::optional<QByteArray> CreateTemporary(const QString& target, int& fd) {
    const auto [folder, name] = SplitPath(Native(target));
    const QByteArray prefix = folder + "/." + name + kTemporaryMarker;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temporary = prefix + RandomSuffix();
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return temporary;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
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

// Removes the temporaries of `fileName` in the folder that are older than `age`: regular files
// named exactly by the rule, never a link, a folder or anything else. Names are compared as the
// bytes on disk, so a name in another encoding can never pass for ours.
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
        if (::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            info.st_mtime < before)
            ::unlinkat(fd, name, 0);
    }
    ::closedir(dir);
}

void SyncFolder(const QString& folder) {
    const Descriptor dir(::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());
}

}  // namespace

FileContents ReadRegularFile(const QString& path) {
    using State = FileContents::State;
    const QByteArray native = Native(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        return {errno == ENOENT ? State::Missing : State::Unreadable, {}};
    // Checked before the open too: opening a device can have effects of its own.
    if (!S_ISREG(info.st_mode)) return {State::Unreadable, {}};
    const Descriptor file(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) return {errno == ENOENT ? State::Missing : State::Unreadable, {}};
    // What was opened is what counts, whatever was swapped in since the first look.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxFileSize)
        return {State::Unreadable, {}};
    // Read straight into place; the size is only a hint, as the file may still be growing.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > kMaxFileSize) return {State::Unreadable, {}};
            bytes.resize(bytes.size() * 2);
        }
        const ssize_t n = ::read(file.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {State::Unreadable, {}};
        if (n == 0) break;
        filled += n;
    }
    if (filled > kMaxFileSize) return {State::Unreadable, {}};
    bytes.truncate(filled);
    return {State::Read, bytes};
}

bool ReplaceFileAtomically(const QString& path, const QByteArray& bytes) {
    const std::optional<Target> target = ResolveTarget(path);
    if (!target) return false;
    int fd = -1;
    const std::optional<QByteArray> temporary = CreateTemporary(target->path, fd);
    if (!temporary) return false;
    Descriptor file(fd);
    const bool written = (!target->mode || ::fchmod(file.get(), *target->mode) == 0) &&
                         WriteAll(file.get(), bytes) && ::fsync(file.get()) == 0 && file.Close() &&
                         ::rename(temporary->constData(), Native(target->path).constData()) == 0;
    if (!written) {
        ::unlink(temporary->constData());
        return false;
    }
    SyncFolder(QFileInfo(target->path).absolutePath());
    return true;
}

void RemoveStaleTemporaries(const QString& path, std::chrono::seconds age) {
    const QByteArray native = Native(path);
    const auto [folder, name] = SplitPath(native);
    RemoveStaleTemporariesOf(folder, name, age);
    // A save through a link writes its temporary beside the file the link leads to.
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) return;
    char resolved[PATH_MAX];
    if (!::realpath(native.constData(), resolved) || ::stat(resolved, &info) != 0 ||
        !S_ISREG(info.st_mode))
        return;
    const auto [targetFolder, targetName] = SplitPath(QByteArray(resolved));
    RemoveStaleTemporariesOf(targetFolder, targetName, age);
}
