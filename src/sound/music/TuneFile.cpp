// Opening the tune without blocking, and reading it within a bound.
#include "TuneFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "RegularFile.h"
#include "SoundErrors.h"

namespace {

[[noreturn]] void Refuse(const std::string& path, const std::string& cause) {
    throw MciDeviceError("Cannot open the tune " + path + ": " + cause);
}

const char* WhatItIs(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory, not a file";
    if (S_ISFIFO(mode)) return "a named pipe, not a file";
    if (S_ISSOCK(mode)) return "a socket, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
    return "not a regular file";
}

std::string Cause(const FileRefusal& why) {
    if (why.tooLarge) return "too large for a tune";
    if (why.type != 0) return WhatItIs(why.type);
    if (why.error == ENOENT || why.error == ENOTDIR) return "no such file";
    return "cannot be read (" + std::generic_category().message(why.error) + ")";
}

}  // namespace

std::vector<std::uint8_t> ReadTuneFile(const std::string& path) {
    const FileContents contents = ReadRegularFile(path, qint64(kMaxTuneBytes));
    if (contents.state != FileContents::State::Read) Refuse(path, Cause(contents.why));
    return {contents.bytes.begin(), contents.bytes.end()};
}
