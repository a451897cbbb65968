// What the test's private desktops share, X11's and Wayland's: the tools they need, named by
// package when missing, and the environment their children start from.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

// Gives a private desktop two things before it starts children: a check that the programs it runs
// can be found, and a starting environment. The check walks PATH and throws at the first program
// it cannot find, so it belongs before anything is launched. The environment is filtered out of
// this process's own by variable name. The caller then appends its own values for the names taken
// out, which leaves one entry for each.
extern char** environ;

namespace desktop {

struct Tool {
    const char* program;
    const char* package;
};

// Walks PATH entry by entry, as a shell does. With "/usr/bin::/opt" it tries /usr/bin, then the
// empty entry as ".", then /opt. The last entry has no colon after it, so it is tried before the
// loop gives up.
inline bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    size_t from = 0;
    for (;;) {
        const size_t end = dirs.find(':', from);
        // With no further colon the length passed is npos, which takes the rest of the string.
        const std::string dir = dirs.substr(from, end == std::string::npos ? end : end - from);
        if (access(((dir.empty() ? "." : dir) + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) return false;
        from = end + 1;
    }
}

// Throws, naming the package, for the first tool that is not installed.
inline void RequireTools(std::initializer_list<Tool> tools, const char* tier) {
    for (const Tool& tool : tools) {
        if (!OnPath(tool.program))
            throw std::runtime_error(std::string(tool.program) + " is not installed: the " + tier +
                                     " tests need the Debian package " + tool.package +
                                     " (scripts/install-deps.sh installs it)");
    }
}

// The test's own environment without what the desktop it runs on would hand down: its display,
// session, home and folders, the toolkit's choices and the sound driver.
inline std::vector<std::string> EnvironmentOffEveryDesktop() {
    // Bare names, without "=". A desktop that needs one of these for its children must add its own
    // value after the call.
    static const char* const notHandedDown[] = {"DISPLAY",
                                                "WAYLAND_DISPLAY",
                                                "WAYLAND_SOCKET",
                                                "SWAYSOCK",
                                                "XAUTHORITY",
                                                "SESSION_MANAGER",
                                                "DBUS_SESSION_BUS_ADDRESS",
                                                "HOME",
                                                "XDG_CONFIG_HOME",
                                                "XDG_CACHE_HOME",
                                                "XDG_DATA_HOME",
                                                "XDG_STATE_HOME",
                                                "XDG_RUNTIME_DIR",
                                                "XDG_SESSION_TYPE",
                                                "XDG_CURRENT_DESKTOP",
                                                "DESKTOP_SESSION",
                                                "QT_QPA_PLATFORM",
                                                "QT_QPA_PLATFORMTHEME",
                                                "QT_STYLE_OVERRIDE",
                                                "QT_SCALE_FACTOR",
                                                "QT_SCREEN_SCALE_FACTORS",
                                                "QT_AUTO_SCREEN_SCALE_FACTOR",
                                                "QT_ENABLE_HIGHDPI_SCALING",
                                                "QT_FONT_DPI",
                                                "QT_WAYLAND_DISABLE_WINDOWDECORATION",
                                                "SDL_AUDIODRIVER"};
    std::vector<std::string> env;
    // The array ends with a null pointer. Each entry kept is copied, so later changes to this
    // process's environment do not reach the result.
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (!eq) continue;
        const std::string name(*e, size_t(eq - *e));
        // The whole name is compared, not a prefix: DISPLAY goes, while a variable called
        // DISPLAY_X would stay. Whatever is not listed passes through, PATH and ASAN_OPTIONS among
        // them.
        if (std::find(std::begin(notHandedDown), std::end(notHandedDown), name) ==
            std::end(notHandedDown))
            env.emplace_back(*e);
    }
    return env;
}

}  // namespace desktop
