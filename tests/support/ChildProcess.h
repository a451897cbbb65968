// A program run as a real child process, with its output on a pipe: read with or without a
// deadline, signalled, waited for, and ended by its own pid when it goes, however the test ended.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "AnotherAccount.h"

// How the child starts.
struct ChildLaunch {
    // Its whole environment, `argv[0]` then looked up on its PATH; without it, the test's own
    // environment and `argv[0]` a path.
    std::optional<std::vector<std::string>> environment;
    // Runs as this account when given (the caller must be root), so permission checks apply
    // to it.
    std::optional<Account> account;
    // Signals that start ignored, as `nohup` leaves SIGHUP.
    std::vector<int> ignored;
    // Standard error down the same pipe as the output; or appended to `errorsTo`; else the
    // test's own.
    bool withErrors = false;
    std::string errorsTo;
    // A descriptor left open in the child, as Xvfb's -displayfd needs.
    int passFd = -1;

    // Each of the above, to be chained.
    ChildLaunch& In(std::vector<std::string> env) {
        environment = std::move(env);
        return *this;
    }
    ChildLaunch& As(std::optional<Account> user) {
        account = std::move(user);
        return *this;
    }
    ChildLaunch& Ignoring(std::vector<int> numbers) {
        ignored = std::move(numbers);
        return *this;
    }
    ChildLaunch& ErrorsWithOutput() {
        withErrors = true;
        return *this;
    }
    ChildLaunch& ErrorsTo(std::string file) {
        errorsTo = std::move(file);
        return *this;
    }
    ChildLaunch& Passing(int fd) {
        passFd = fd;
        return *this;
    }
};

class ChildProcess {
  public:
    using Clock = std::chrono::steady_clock;

    explicit ChildProcess(const std::vector<std::string>& argv, const ChildLaunch& launch = {}) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        std::vector<char*> args, vars;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (launch.environment)
            for (const std::string& v : *launch.environment)
                vars.push_back(const_cast<char*>(v.c_str()));
        vars.push_back(nullptr);
        // Another account may not reach the program where it was built (root's own 0700 home
        // folder), so it runs a copy that lives in no folder at all.
        const int image = launch.account ? ImageOf(argv[0], launch.environment) : -1;
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            // A test killed by its runner's timeout takes what it started with it.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(126);
            // As from an interactive shell, whatever the test runner was started with.
            signal(SIGINT, SIG_DFL);
            signal(SIGHUP, SIG_DFL);
            signal(SIGPIPE, SIG_DFL);
            for (const int number : launch.ignored) signal(number, SIG_IGN);
            dup2(fds[1], STDOUT_FILENO);
            if (launch.withErrors) {
                dup2(fds[1], STDERR_FILENO);
            } else if (!launch.errorsTo.empty()) {
                const int log = open(launch.errorsTo.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
                if (log >= 0) dup2(log, STDERR_FILENO);
            }
            if (launch.passFd >= 0) fcntl(launch.passFd, F_SETFD, 0);
            if (launch.account && !BecomeAccount(*launch.account)) _exit(126);
            if (image >= 0)
                fexecve(image, args.data(), launch.environment ? vars.data() : environ);
            else if (launch.environment)
                execvpe(args[0], args.data(), vars.data());
            else
                execv(args[0], args.data());
            _exit(127);
        }
        if (image >= 0) close(image);
        close(fds[1]);
        out_ = fds[0];
    }
    ~ChildProcess() {
        End();
        if (out_ >= 0) close(out_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next whole line (without its break), or nothing when none comes by the deadline or the
    // output ends first.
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
    // Blocks until a whole line or the end of the output, where what is left is the line.
    std::string ReadLine() {
        if (auto line = ReadLine(std::chrono::hours(1))) return *line;
        std::string rest;
        rest.swap(pending_);
        return rest;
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
    std::string ReadAll() { return ReadAll(std::chrono::hours(1)).value_or(std::string()); }

    void Signal(int number) {
        if (pid_ > 0) kill(pid_, number);
    }
    void Kill() { Signal(SIGKILL); }

    // The raw wait status, once it has ended by the deadline; it is reaped then.
    std::optional<int> Wait(Clock::duration within) {
        const auto deadline = Clock::now() + within;
        while (pid_ > 0) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
            if (Clock::now() >= deadline) return std::nullopt;
            usleep(10000);
        }
        return std::nullopt;
    }
    // The raw wait status; blocks until it has ended.
    int Wait() {
        int status = 0;
        while (pid_ > 0 && waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

    bool Running() {
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
        return pid_ > 0;
    }
    // How it takes `signal` now, as the system keeps it for the process (from /proc).
    enum class Takes { Default, Ignored, Caught, Unknown };
    Takes Disposition(int signal) const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        const auto has = [signal](const std::string& mask) {
            return (std::stoull(mask, nullptr, 16) >> (signal - 1)) & 1U;
        };
        std::optional<bool> ignored, caught;
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("SigIgn:", 0) == 0) ignored = has(line.substr(7));
            if (line.rfind("SigCgt:", 0) == 0) caught = has(line.substr(7));
        }
        if (!ignored || !caught) return Takes::Unknown;
        return *ignored ? Takes::Ignored : *caught ? Takes::Caught : Takes::Default;
    }

    // Kills it, by its pid only, and reaps it.
    void End() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        Wait();
    }
    // Asks it to end, so that it can clean up after itself (an X server's lock and socket), and
    // kills it if it has not ended within `grace`.
    void Stop(Clock::duration grace) {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        if (!Wait(grace)) End();
    }

  private:
    // The program `name` (looked up on the PATH of `environment` when it has no slash) copied
    // into an anonymous file that any account may run.
    static int ImageOf(const std::string& name,
                       const std::optional<std::vector<std::string>>& environment) {
        std::string path = name;
        if (name.find('/') == std::string::npos) {
            std::string dirs = "/usr/bin:/bin";
            if (environment) {
                for (const std::string& v : *environment)
                    if (v.rfind("PATH=", 0) == 0) dirs = v.substr(5);
            } else if (const char* own = std::getenv("PATH")) {
                dirs = own;
            }
            for (size_t from = 0;;) {
                const size_t end = dirs.find(':', from);
                const std::string dir = dirs.substr(from, end - from);
                if (access((dir + "/" + name).c_str(), X_OK) == 0) {
                    path = dir + "/" + name;
                    break;
                }
                if (end == std::string::npos) break;
                from = end + 1;
            }
        }
        const int source = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (source < 0) throw std::runtime_error("cannot read " + path);
        struct stat info {};
        const int copy = memfd_create("program", MFD_CLOEXEC);
        bool copied = copy >= 0 && fstat(source, &info) == 0;
        for (off_t done = 0; copied && done < info.st_size;) {
            const ssize_t n = sendfile(copy, source, &done, size_t(info.st_size - done));
            copied = n > 0;
        }
        close(source);
        if (!copied) {
            if (copy >= 0) close(copy);
            throw std::runtime_error("cannot copy " + path);
        }
        return copy;
    }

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

    pid_t pid_ = -1;
    int out_ = -1;
    bool ended_ = false;
    std::string pending_;
};
