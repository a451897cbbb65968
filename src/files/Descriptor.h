// An open file descriptor, closed when it goes.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <optional>
#include <span>

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // Closing can report a write that failed late (on network filesystems, for one).
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

    // The open file's size; nothing, with errno set, when the system cannot tell.
    std::optional<std::uint64_t> Size() const;
    // Fills `into` from `offset` on; false at the file's end or on an error.
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const;

  private:
    int fd_;
};
