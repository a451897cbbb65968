// The window's one door to the settings file: read at start, written at close.
#pragma once

#include <vector>

#include "NativePath.h"
#include "Settings.h"

class SettingsDoor {
  public:
    // Raises when the file cannot be made or read; the record then keeps its defaults.
    void Load();
    // Applies this run's changes to the file as it stands now; raises when it cannot be read or
    // written, leaving it as it was.
    void Save();

    SettingsRecord& Record() { return record_; }
    // A result entered into the table, to be entered again at the close into the stored table
    // as it then stands.
    void NoteEntered(const EnteredRow& row) { entered_.push_back(row); }
    // Where the settings file lives; the tune is written beside it. Known after Load().
    const NativePath& Directory() const { return directory_; }

  private:
    SettingsRecord record_;
    // The record as the file held it at start (the defaults, when it could not be read), or as
    // this run last wrote it.
    SettingsRecord started_;
    std::vector<EnteredRow> entered_;
    NativePath directory_{QByteArray()};
};
