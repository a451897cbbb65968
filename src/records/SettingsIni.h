// The settings file: a private-profile text file of sections and key=value lines.
#pragma once

#include <QString>
#include <stdexcept>

// A write that did not reach the disk; the file is left as it was.
class SettingsWriteError : public std::runtime_error {
  public:
    explicit SettingsWriteError(const QString& fileName);
};

// Holds only the file's path: every read goes to the file and every write rewrites it at once,
// atomically, so a crash or a full disk never leaves half a file behind. Sections and keys match
// without regard to case; values are the raw text after the first "="; lines the program does not
// know are kept byte for byte.
class SettingsIni {
  public:
    static constexpr qsizetype kMaxValueLength = 2047;

    explicit SettingsIni(QString path) : path_(std::move(path)) {}

    const QString& Path() const { return path_; }

    // The fallback only when the file, the section or the key is missing or unreadable.
    QString ReadString(const QString& section, const QString& key, const QString& fallback) const;
    void WriteString(const QString& section, const QString& key, const QString& value);

    // Non-zero is on, zero off; anything that is not a number gives the fallback.
    bool ReadBool(const QString& section, const QString& key, bool fallback) const;
    void WriteBool(const QString& section, const QString& key, bool value);

  private:
    QString path_;
};
