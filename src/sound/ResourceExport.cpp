// Writing a compiled-in resource to disk, byte for byte.
#include "ResourceExport.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <optional>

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

// A new file of our own beside the target, created exclusively so it can never be anyone else's.
std::optional<QString> CreateAside(const QString& path, int& fd) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString aside =
            path + QStringLiteral(".%1").arg(QRandomGenerator::global()->generate() % 1000000u, 6,
                                             10, QLatin1Char('0'));
        fd = ::open(Native(aside).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
bool PutInPlace(const QString& aside, const QString& path, bool replace) {
    const QByteArray from = Native(aside), to = Native(path);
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
    const std::optional<QString> aside = CreateAside(path, fd);
    bool written = aside.has_value();
    if (aside) {
        written = WriteAll(fd, bytes);
        written = ::close(fd) == 0 && written && PutInPlace(*aside, path, replace);
        if (!written) ::unlink(Native(*aside).constData());
    }
    if (!written) throw FileCreateError("Cannot create file " + path.toStdString());
}

}  // namespace

std::int32_t TResourceExport::ExportFile() {
    ResourceSize = -1;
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
