// Opening the tune without blocking, and reading it within a bound.
#include "TuneFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "Descriptor.h"
#include "SoundErrors.h"

namespace quelvara::sound {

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

// Why the path did not open: what stands there when that is the reason (a socket cannot be
// opened at all), else the system's word for it.
std::string Cause(const std::string& path, int error) {
    if (error == ENOENT || error == ENOTDIR) return "no such file";
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return WhatItIs(info.st_mode);
    return "cannot be read (" + std::generic_category().message(error) + ")";
}

}  // namespace

std::vector<std::uint8_t> ReadTuneFile(const std::string& path) {
    // Non-blocking, so that a named pipe with no writer cannot hold up the open; no controlling
    // terminal, should a terminal stand there.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) Refuse(path, Cause(path, errno));
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) Refuse(path, Cause(path, errno));
    if (!S_ISREG(info.st_mode)) Refuse(path, WhatItIs(info.st_mode));
    if (static_cast<std::uintmax_t>(info.st_size) > MaxTuneBytes)
        Refuse(path, "too large for a tune");

    // The size may change under us: read to the end, but never past the bound.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (bytes.size() > MaxTuneBytes) Refuse(path, "too large for a tune");
            bytes.resize(std::min(bytes.size() * 2, MaxTuneBytes + 1));
        }
        const ssize_t got = ::read(fd.Get(), bytes.data() + used, bytes.size() - used);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            Refuse(path, Cause(path, errno));
        }
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    return bytes;
}

}  // namespace quelvara::sound
