// Something at a sound server's address that takes every connection and never answers: a server
// that has stalled, or no sound server at all. A test may see who is connected to it: a client
// still waiting on it, or gone.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QString>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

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
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) ||
            ::listen(fd_, 64))
            throw std::runtime_error("the mute server could not listen at " + path_);
    }
    ~MuteServer() {
        for (const int client : clients_) ::close(client);
        ::close(fd_);
        ::unlink(path_.c_str());
    }
    MuteServer(const MuteServer&) = delete;
    MuteServer& operator=(const MuteServer&) = delete;

    QString Address() const { return QString::fromStdString("unix:" + path_); }

    // Until a client has connected, within `within`; taken in, it is answered no more than in
    // the backlog.
    bool Reached(std::chrono::milliseconds within) {
        pollfd listening{fd_, POLLIN, 0};
        if (::poll(&listening, 1, int(within.count())) <= 0) return false;
        TakeIn();
        return !clients_.empty();
    }
    // Some client taken in still holds its connection, waiting on the server.
    bool Waited() {
        TakeIn();
        for (const int client : clients_)
            if (!Gone(client)) return true;
        return false;
    }
    // Until every client taken in has let its connection go, polled within `within`.
    bool AllGone(std::chrono::milliseconds within) {
        const auto until = std::chrono::steady_clock::now() + within;
        while (Waited()) {
            if (std::chrono::steady_clock::now() > until) return false;
            pollfd none{};
            ::poll(&none, 0, 20);
        }
        return true;
    }

  private:
    void TakeIn() {
        for (int client;
             (client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;)
            clients_.push_back(client);
    }
    // What the client sent is read and dropped; the end of it means it has gone.
    static bool Gone(int client) {
        char bytes[4096];
        for (;;) {
            const ssize_t got = ::recv(client, bytes, sizeof bytes, MSG_DONTWAIT);
            if (got > 0) continue;
            return got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }

    std::string path_;
    int fd_ = -1;
    std::vector<int> clients_;
};

}  // namespace soundtest
