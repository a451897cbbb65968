// Opening and reading a regular file without ever blocking on what stands at its path.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <memory>
#include <string>

#include "Descriptor.h"
#include "NativePath.h"

// Why a path did not open or read, for whoever has to say so.
struct FileRefusal {
    int error = 0;    // the system's errno when one of its calls failed, else 0
    mode_t type = 0;  // what stood there (S_IFIFO, S_IFDIR, ...) when it was no regular file
    bool tooLarge = false;
};

// The regular file at `path` (a link to one followed), open for reading; null, with `why` set,
// for anything else. What stands there is looked at before the open (opening a device can have
// effects of its own) and what was opened is checked again, whatever was swapped in meanwhile.
std::shared_ptr<Descriptor> OpenRegularFile(const NativePath& path, FileRefusal& why);

// What stood there, or the system's own words, for a person to read ("a directory, not a file",
// "Permission denied"); for a file too large, the caller knows the bound and says so itself.
std::string RefusalText(const FileRefusal& why);

struct FileContents {
    enum class State { Missing, Read, Unreadable };
    State state = State::Missing;
    QByteArray bytes;
    FileRefusal why;
};

// Far beyond any file of ours; reading more would only risk the memory of the whole program.
inline constexpr qint64 kMaxFileBytes = qint64(1) << 30;

// Only a regular file, or a link to one, is read. Anything else standing at the path (a named
// pipe, a device, a socket, a directory) is never opened in a way that could block and reads as
// Unreadable, as does a file of more than `maxBytes`, however its size was hidden. Missing is
// for nothing at the path.
FileContents ReadRegularFile(const NativePath& path, qint64 maxBytes = kMaxFileBytes);
