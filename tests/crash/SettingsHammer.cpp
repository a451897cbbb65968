// Saves the settings over and over, for a test that kills it mid-write; or saves once and reports.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "Generation.h"
#include "Settings.h"
#include "SettingsIni.h"

namespace {

// Picks up after the generation the file holds, so that every save changes every value.
long StartGeneration(const QString& directory, long step) {
    const SettingsRecord stored = LoadSettings(directory);
    const long storedGeneration = crash::GenerationOf("deck", stored.DeckName).value_or(0);
    return storedGeneration - storedGeneration % step + step;
}

// Saves generations first, first + step, first + 2 step, ... after the one stored; two writers
// with the same step and different firsts never write the same generation.
int Loop(const QString& directory, long first, long step) {
    long generation = StartGeneration(directory, step) + first;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (;; generation += step) SaveSettings(directory, crash::Record(generation));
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
            return Loop(QString::fromLocal8Bit(argv[2]), 0, 1);
        if (argc == 5 && std::strcmp(argv[1], "loop") == 0)
            return Loop(QString::fromLocal8Bit(argv[2]), std::strtol(argv[3], nullptr, 10),
                        std::strtol(argv[4], nullptr, 10));
        if (argc == 4 && std::strcmp(argv[1], "once") == 0)
            return Once(QString::fromLocal8Bit(argv[2]), std::strtol(argv[3], nullptr, 10));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "settings_hammer: %s\n", e.what());
        return 2;
    }
    std::fputs("usage: settings_hammer loop DIR [FIRST STEP] | once DIR GENERATION\n", stderr);
    return 1;
}
