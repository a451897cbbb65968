// Saves the settings over and over, for a test that kills it mid-write; or saves once and reports.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "Generation.h"
#include "Settings.h"
#include "SettingsIni.h"

namespace {

// Picks up where a killed run stopped: the first key is written first, so it holds the newest
// generation; saving that one again finishes the torn save before moving on.
long StartGeneration(const QString& directory) {
    const SettingsRecord stored = LoadSettings(directory);
    return crash::GenerationOf("deck", stored.DeckName).value_or(0);
}

int Loop(const QString& directory) {
    long generation = StartGeneration(directory);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (;; ++generation) SaveSettings(directory, crash::Record(generation));
}

int Once(const QString& directory, long generation) {
    try {
        SaveSettings(directory, crash::Record(generation));
        return 0;
    } catch (const SettingsWriteError& e) {
        std::fputs(e.what(), stdout);
        return 3;
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::strcmp(argv[1], "loop") == 0)
            return Loop(QString::fromLocal8Bit(argv[2]));
        if (argc == 4 && std::strcmp(argv[1], "once") == 0)
            return Once(QString::fromLocal8Bit(argv[2]), std::strtol(argv[3], nullptr, 10));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "settings_hammer: %s\n", e.what());
        return 2;
    }
    std::fputs("usage: settings_hammer loop DIR | once DIR GENERATION\n", stderr);
    return 1;
}
