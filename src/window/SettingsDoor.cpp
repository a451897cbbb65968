// Reads and writes the settings file in the user's configuration directory.
#include "SettingsDoor.h"

#include "ConfigDirectory.h"

void SettingsDoor::Load() {
    directory_ = ConfigDirectory();
    record_ = LoadSettings(directory_);
    started_ = record_;
}

void SettingsDoor::Save() {
    const SettingsRecord written = SaveSettings(directory_, {started_, record_, entered_});
    // What another copy stored is now in the file and in this run's table; a value this run
    // did not change keeps following the file at the next save.
    record_.Best = written.Best;
    started_ = record_;
    entered_.clear();
}
