// A helper program run as a real child process, with its output on a pipe, that can be killed.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class ChildProcess {
  public:
    // Runs as `uid` when given (the caller must be root), so permission checks apply to it.
    // Signals in `ignored` start ignored, as `nohup` leaves SIGHUP. With `withErrors`, standard
    // error comes down the same pipe as the output.
    explicit ChildProcess(const std::vector<std::string>& argv, std::optional<uid_t> uid = {},
                          const std::vector<int>& ignored = {}, bool withErrors = false) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            // As from an interactive shell, whatever the test runner was started with.
            signal(SIGINT, SIG_DFL);
            signal(SIGHUP, SIG_DFL);
            for (const int number : ignored) signal(number, SIG_IGN);
            dup2(fds[1], STDOUT_FILENO);
            if (withErrors) dup2(fds[1], STDERR_FILENO);
            close(fds[0]);
            close(fds[1]);
            if (uid && (setgid(*uid) != 0 || setuid(*uid) != 0)) _exit(126);
            execv(args[0], args.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
    }
    ~ChildProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
        if (out_ >= 0) close(out_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Blocks until a whole line (without its break) or the end of the output.
    std::string ReadLine() {
        std::string line;
        char c = 0;
        while (read(out_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    std::string ReadAll() {
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = read(out_, buffer, sizeof buffer)) > 0;)
            text.append(buffer, size_t(n));
        return text;
    }

    void Kill() { kill(pid_, SIGKILL); }
    // Whether it is still running `ms` milliseconds from now.
    bool RunningAfter(int ms) {
        usleep(useconds_t(ms) * 1000);
        int status = 0;
        return waitpid(pid_, &status, WNOHANG) == 0;
    }
    void Signal(int number) { kill(pid_, number); }

    // The raw wait status; the process is reaped.
    int Wait() {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
};
