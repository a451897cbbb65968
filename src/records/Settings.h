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

// Clears away what killed saves left behind, creates an empty settings file in the directory when
// there is none (raising SettingsCreateError when it cannot), then reads the file once, missing
// values taking their defaults.
SettingsRecord LoadSettings(const QString& directory);

// Writes every value in a fixed order into the file's current text and puts the result in place
// in one atomic replacement; a failure raises SettingsWriteError and leaves the file as it was.
void SaveSettings(const QString& directory, const SettingsRecord& record);
