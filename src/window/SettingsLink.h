// The window's one door to the settings file: read at start, written at close.
#pragma once

#include <QString>

#include "Settings.h"

class SettingsLink {
  public:
    // Raises when the file cannot be made or read; the record then keeps its defaults.
    void Load();
    // Raises when the file cannot be written.
    void Save();

    SettingsRecord& Record() { return record_; }
    // Where the settings file lives; the tune is written beside it. Known after Load().
    QString Directory() const { return directory_; }

  private:
    SettingsRecord record_;
    QString directory_;
};
