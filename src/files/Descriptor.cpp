// An open file descriptor, closed when it goes.
#include "Descriptor.h"

#include <sys/stat.h>

#include <cerrno>

std::optional<std::uint64_t> Descriptor::Size() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

bool Descriptor::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const {
    // An empty span succeeds without any read.
    while (!into.empty()) {
        const ssize_t got = ::pread(fd_, into.data(), into.size(), static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        // Zero is the file's end with `into` still unfilled; bytes already read stay there.
        if (got <= 0) return false;
        // After 60 of 100 bytes at offset 0, 40 remain to read at 60.
        into = into.subspan(static_cast<std::size_t>(got));
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}
