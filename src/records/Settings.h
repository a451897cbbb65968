// What outlives a run: the card back, the sound switch and the best-players table.
#pragma once

#include <QString>
#include <stdexcept>

#include "BestPlayers.h"

struct SettingsRecord {
    QString DeckName = "Malha";
    bool SoundOn = true;
    BestTable Best;
};

// The settings file could not be made at start.
class SettingsCreateError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kSettingsFileName = "Quelvara.ini";

// Creates an empty settings file in the directory when there is none (raising SettingsCreateError
// when it cannot), then reads every value, missing ones taking their defaults.
SettingsRecord LoadSettings(const QString& directory);

// Writes every value in a fixed order; the first failing write raises SettingsWriteError and
// the values written before it stay in the file.
void SaveSettings(const QString& directory, const SettingsRecord& record);
