// A piece of work stopped by the system partway through its writes, as a power cut would stop it.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// Runs `work` in a child process that the system kills once it has written `bytes` bytes to any
// file. True when it was killed that way.
inline bool KilledMidway(const std::function<void()>& work, rlim_t bytes) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(10);  // a child that hangs fails the test instead of hanging it
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        work();
        ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGXFSZ;
}
