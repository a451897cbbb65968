// How a desktop test follows the game it started there: the lines the desktop host writes, and
// the screen looked at again until it shows what it should.
#pragma once

#include <QLatin1Char>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "ChildProcess.h"

namespace desktop {

using namespace std::chrono_literals;

// The game's start can be slow on a loaded machine, and slower still instrumented; what the
// screen must show comes quickly once the game has said where to look.
#ifdef __SANITIZE_ADDRESS__
constexpr auto kHostSays = 90s;
#else
constexpr auto kHostSays = 30s;
#endif
constexpr auto kScreenShows = 15s;

// The host's next line, which must start with `word`: the words after it.
inline QStringList ExpectLine(ChildProcess& host, const char* word) {
    const std::optional<std::string> line = host.ReadLine(kHostSays);
    if (!line) throw std::runtime_error(std::string("the game never said \"") + word + "\"");
    QStringList words = QString::fromStdString(*line).split(QLatin1Char(' '));
    if (words.takeFirst() != QLatin1String(word))
        throw std::runtime_error("expected \"" + std::string(word) + "\", got: " + *line);
    return words;
}

// Looks until the screen shows `expected`, or the time is up: what it showed last.
inline std::string Watch(const std::function<std::string()>& look, const std::string& expected) {
    const auto deadline = std::chrono::steady_clock::now() + kScreenShows;
    std::string seen;
    do {
        seen = look();
    } while (seen != expected && std::chrono::steady_clock::now() < deadline);
    return seen;
}

}  // namespace desktop
