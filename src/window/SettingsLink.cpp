// Reads and writes the settings file in the user's configuration directory.
#include "SettingsLink.h"

#include "ConfigDirectory.h"

void SettingsLink::Load() {
    directory_ = ConfigDirectory();
    record_ = LoadSettings(directory_);
}

void SettingsLink::Save() {
    SaveSettings(directory_, record_);
}
