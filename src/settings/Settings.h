// What outlives a run: the card back, the sound switch and the best-players table.
#pragma once

#include <QString>
#include <stdexcept>
#include <vector>

#include "BestPlayers.h"
#include "NativePath.h"

// Each setting with the value a file without it gives. Where each is stored is in Settings.cpp's
// one table of rows.
struct SettingsRecord {
    QString DeckName = QStringLiteral("Malha");  // the card back's stored name
    bool SoundOn = true;
    BestTable Best;

    bool operator==(const SettingsRecord&) const = default;
};

// The settings file could not be made at start.
class SettingsCreateError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kSettingsFileName = "Quelvara.ini";

// Clears away what killed saves left behind, creates an empty settings file in the directory when
// there is none (raising SettingsCreateError when it cannot), then reads the file once, missing
// values taking their defaults. Something at the file's place that cannot be read (another
// account's file, a folder, a pipe, a file too large) raises SettingsReadError.
SettingsRecord LoadSettings(const NativePath& directory);

// What a run hands to the file at its close: the record as the run read it, as it stands now,
// and the results entered into the table since.
struct SettingsChanges {
    SettingsRecord started;
    SettingsRecord now;
    std::vector<EnteredRow> entered;
};

// Applies the run's changes to the file as it stands now, which another copy of the game may have
// written since the run read it: a value the run changed is written, one it did not keeps the
// file's; the table is merged as MergeBestTables says. Every value is then written in a fixed
// order into the file's current text and the result put in place in one atomic replacement. A
// failure raises SettingsWriteError and leaves the file as it was. Returns what was written.
SettingsRecord SaveSettings(const NativePath& directory, const SettingsChanges& changes);

// Writes every value of the record as it is, whatever the file holds now.
void SaveSettings(const NativePath& directory, const SettingsRecord& record);
