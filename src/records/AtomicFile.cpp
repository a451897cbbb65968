// Reading and replacing a whole file safely: never blocking, never through anything but a file.
#include "AtomicFile.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <optional>

namespace {

// Far beyond any settings file; reading more would only risk the memory of the whole program.
constexpr qint64 kMaxFileSize = qint64(1) << 30;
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

QString RandomSuffix() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    for (int i = 0; i < kSuffixLength; ++i)
        suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(62)]);
    return suffix;
}

// A new file of our own beside the target, created exclusively so it can never be anyone else's.
std::optional<QString> CreateTemporary(const QString& target, int& fd) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString temporary = target + u'.' + RandomSuffix();
        fd = ::open(Native(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return temporary;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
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
    const std::optional<QString> temporary = CreateTemporary(target->path, fd);
    if (!temporary) return false;
    Descriptor file(fd);
    const bool written =
        (!target->mode || ::fchmod(file.get(), *target->mode) == 0) &&
        WriteAll(file.get(), bytes) && ::fsync(file.get()) == 0 && file.Close() &&
        ::rename(Native(*temporary).constData(), Native(target->path).constData()) == 0;
    if (!written) {
        ::unlink(Native(*temporary).constData());
        return false;
    }
    SyncFolder(QFileInfo(target->path).absolutePath());
    return true;
}

void RemoveStaleTemporaries(const QString& directory, const QString& fileName,
                            std::chrono::seconds age) {
    const QRegularExpression pattern(QStringLiteral("^%1\\.[A-Za-z0-9]{%2}$")
                                         .arg(QRegularExpression::escape(fileName))
                                         .arg(kSuffixLength));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-age.count());
    const QDir folder(directory);
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.isSymLink() || !entry.isFile() || !pattern.match(entry.fileName()).hasMatch())
            continue;
        if (entry.lastModified() < before) QFile::remove(entry.absoluteFilePath());
    }
}
