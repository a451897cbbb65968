// Something at a sound server's address that takes every connection and never answers: a server
// that has stalled, or no sound server at all. Connections wait in its backlog, unanswered.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QString>
#include <cstring>
#include <stdexcept>
#include <string>

namespace soundtest {

class MuteServer {
  public:
    // At `path`, in place of whatever stood there.
    explicit MuteServer(std::string path) : path_(std::move(path)) {
        ::unlink(path_.c_str());
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path_.size() >= sizeof(address.sun_path))
            throw std::runtime_error("the mute server's path is too long: " + path_);
        std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) ||
            ::listen(fd_, 64))
            throw std::runtime_error("the mute server could not listen at " + path_);
    }
    ~MuteServer() {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
    MuteServer(const MuteServer&) = delete;
    MuteServer& operator=(const MuteServer&) = delete;

    QString Address() const { return QString::fromStdString("unix:" + path_); }

  private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace soundtest
