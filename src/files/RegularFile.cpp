// Opening and reading a regular file without ever blocking on what stands at its path.
#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

std::shared_ptr<Descriptor> OpenRegularFile(const NativePath& path, FileRefusal& why) {
    why = {};
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        why.error = errno;
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        why.type = info.st_mode & S_IFMT;
        return nullptr;
    }
    // Non-blocking, so a pipe swapped in since the look cannot hold up the open; no controlling
    // terminal, should a terminal be swapped in.
    auto file = std::make_shared<Descriptor>(
        ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file->Valid() || ::fstat(file->Get(), &info) != 0) {
        why.error = errno;
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        why.type = info.st_mode & S_IFMT;
        return nullptr;
    }
    return file;
}

std::string RefusalText(const FileRefusal& why) {
    switch (why.type) {
        case 0:
            break;
        case S_IFDIR:
            return "a directory, not a file";
        case S_IFIFO:
            return "a named pipe, not a file";
        case S_IFSOCK:
            return "a socket, not a file";
        case S_IFCHR:
        case S_IFBLK:
            return "a device, not a file";
        default:
            return "not a regular file";
    }
    if (why.tooLarge) return "too large";
    return std::strerror(why.error);
}

FileContents ReadRegularFile(const NativePath& path, qint64 maxBytes) {
    using State = FileContents::State;
    FileContents contents;
    const auto unreadable = [&contents] {
        contents.state = State::Unreadable;
        contents.bytes.clear();
        return contents;
    };
    const std::shared_ptr<Descriptor> file = OpenRegularFile(path, contents.why);
    if (!file) {
        contents.state = contents.why.error == ENOENT ? State::Missing : State::Unreadable;
        return contents;
    }
    struct stat info {};
    if (::fstat(file->Get(), &info) != 0) {
        contents.why.error = errno;
        return unreadable();
    }
    if (info.st_size > maxBytes) {
        contents.why.tooLarge = true;
        return unreadable();
    }
    // Read straight into place; the size is only a hint, as the file may still be growing, or
    // report none at all (as those under /proc do). Never more than one byte past the bound.
    contents.bytes.resize(qsizetype(info.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == contents.bytes.size()) {
            if (filled > maxBytes) {
                contents.why.tooLarge = true;
                return unreadable();
            }
            contents.bytes.resize(std::min(contents.bytes.size() * 2, qsizetype(maxBytes) + 1));
        }
        const ssize_t n = ::read(file->Get(), contents.bytes.data() + filled,
                                 size_t(contents.bytes.size() - filled));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            contents.why.error = errno;
            return unreadable();
        }
        if (n == 0) break;
        filled += n;
    }
    contents.bytes.truncate(filled);
    contents.state = State::Read;
    return contents;
}
