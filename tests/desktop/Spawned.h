// A program started by a desktop test: its own environment, its output read with a deadline,
// and ended by its own pid when the test is done, however the test ended.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace desktop {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class Spawned {
  public:
    // `argv[0]` is looked up on the PATH of `env`. Standard error goes to `errorsTo` (a file,
    // appended) or stays the test's own. `passFd` is left open in the child, as Xvfb's
    // -displayfd needs.
    Spawned(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& errorsTo = {}, int passFd = -1) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        std::vector<char*> args, vars;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& v : env) vars.push_back(const_cast<char*>(v.c_str()));
        vars.push_back(nullptr);
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            // A test killed by its runner's timeout takes its X server and game with it.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(126);
            signal(SIGINT, SIG_DFL);
            signal(SIGPIPE, SIG_DFL);
            dup2(fds[1], STDOUT_FILENO);
            if (!errorsTo.empty()) {
                const int log = open(errorsTo.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
                if (log >= 0) dup2(log, STDERR_FILENO);
            }
            if (passFd >= 0) fcntl(passFd, F_SETFD, 0);
            execvpe(args[0], args.data(), vars.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
    }
    ~Spawned() {
        End();
        if (out_ >= 0) close(out_);
    }
    Spawned(const Spawned&) = delete;
    Spawned& operator=(const Spawned&) = delete;

    // Kills it, by its pid only, and reaps it.
    void End() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        Reap();
    }

    // Asks it to end, so that it can clean up after itself (an X server's lock and socket),
    // and kills it if it has not ended within `grace`.
    void Stop(Clock::duration grace) {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        if (!Wait(grace)) End();
    }

    // The next whole line (without its break), or nothing when none comes by the deadline or
    // the output ends first.
    std::optional<std::string> ReadLine(Clock::duration within) {
        const auto deadline = Clock::now() + within;
        for (;;) {
            const auto end = pending_.find('\n');
            if (end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return line;
            }
            if (!Fill(deadline)) return std::nullopt;
        }
    }

    // The whole output, up to its end or the deadline; nothing if the deadline came first.
    std::optional<std::string> ReadAll(Clock::duration within) {
        const auto deadline = Clock::now() + within;
        while (Fill(deadline)) {
        }
        if (!ended_) return std::nullopt;
        std::string all;
        all.swap(pending_);
        return all;
    }

    // The raw wait status, once it has ended by the deadline.
    std::optional<int> Wait(Clock::duration within) {
        const auto deadline = Clock::now() + within;
        while (pid_ > 0) {
            int status = 0;
            const pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                pid_ = -1;
                return status;
            }
            if (Clock::now() >= deadline) return std::nullopt;
            usleep(10000);
        }
        return std::nullopt;
    }

    bool Running() {
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
        return pid_ > 0;
    }

  private:
    // Reads what is there within the deadline; false once the output has ended or the time is up.
    bool Fill(Clock::time_point deadline) {
        if (ended_) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{out_, POLLIN, 0};
        const int ready = poll(&p, 1, int(left.count()));
        if (ready < 0 && errno == EINTR) return true;
        if (ready <= 0) return false;
        char buffer[65536];
        const ssize_t n = read(out_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) return true;
        if (n <= 0) {
            ended_ = true;
            return false;
        }
        pending_.append(buffer, size_t(n));
        return true;
    }

    void Reap() {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    bool ended_ = false;
    std::string pending_;
};

}  // namespace desktop
