// Another account, for the cases where permissions must apply whoever runs the tests: root's
// tests drop to it, in a forked copy of the test or in a program started through ChildProcess.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

struct Account {
    uid_t uid = 0;
    gid_t gid = 0;
    // Its supplementary groups: none unless given, so root's own never come along.
    std::vector<gid_t> groups;
};

// The system's account with no rights of its own, as Debian names it.
inline Account Nobody() {
    const passwd* user = ::getpwnam("nobody");
    const group* none = ::getgrnam("nogroup");
    return {user ? user->pw_uid : 65534, none ? none->gr_gid : 65534, {}};
}

inline bool IsRoot() {
    return ::geteuid() == 0;
}

// In a child about to run as the account: groups first, the user last, or nothing can be
// dropped after it.
inline bool BecomeAccount(const Account& account) {
    return ::setgroups(account.groups.size(), account.groups.data()) == 0 &&
           ::setgid(account.gid) == 0 && ::setuid(account.uid) == 0;
}

// Runs `body` as `account` in a fork of this process and returns what it returned (empty for
// success, by the callers' convention); the fork never returns into the test.
inline std::string RunAs(const Account& account, const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "<no pipe>";
    const pid_t child = ::fork();
    if (child < 0) return "<no fork>";
    if (child == 0) {
        ::close(fds[0]);
        const std::string said = BecomeAccount(account) ? body() : "<could not become the account>";
        for (size_t done = 0; done < said.size();) {
            const ssize_t n = ::write(fds[1], said.data() + done, said.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string said;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        said.append(buffer, size_t(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status)) return "<ended by signal " + std::to_string(WTERMSIG(status)) + ">";
    return said;
}

// As a user who is refused what the system refuses ordinary users: `nobody` when root runs
// the tests (root is refused nothing), the tests' own user otherwise.
inline std::string RunUnprivileged(const std::function<std::string()>& body) {
    return IsRoot() ? RunAs(Nobody(), body) : body();
}

// Gives `path` to the account RunUnprivileged runs as, so that only its mode stands in the way.
inline bool GiveToUnprivileged(const std::string& path) {
    return !IsRoot() || ::chown(path.c_str(), Nobody().uid, Nobody().gid) == 0;
}
