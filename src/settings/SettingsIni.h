// The settings file: a private-profile text file of sections and key=value lines.
#pragma once

#include <QString>
#include <stdexcept>

#include "IniDocument.h"
#include "IniEncoding.h"
#include "RegularFile.h"

// A save that did not reach the disk; the file is left as it was.
class SettingsWriteError : public std::runtime_error {
  public:
    explicit SettingsWriteError(const QString& fileName);
};

// A file stands where the settings are kept but could not be read.
class SettingsReadError : public std::runtime_error {
  public:
    SettingsReadError(const QString& path, const QString& why);
};

// The file is read once, when the object is made; reads and writes then work on that text, and
// Save puts every write on disk in one atomic replacement, so a crash, a kill or a full disk never
// leaves half a file or half a save. Sections and keys match without regard to case; values are
// the raw text after the first "="; lines the program does not write are kept byte for byte, with
// their own line ends. A file in UTF-8 (with or without a byte-order mark) or UTF-16 is written
// back in its own form, a stray byte that is not UTF-8 only making its own line read in the Windows
// code page; a file wholly in that code page comes back as UTF-8 (see IniEncoding.h).
class SettingsIni {
  public:
    static constexpr qsizetype kMaxValueLength = 2047;
    // A settings file holds a few kilobytes; a bound far above that, so that no file, however
    // large or however fast it grows, can take the program's memory with it.
    static constexpr qint64 kMaxFileBytes = qint64(16) << 20;

    // A missing file, or anything at the path that is not a regular file, reads as empty.
    explicit SettingsIni(NativePath path);

    const NativePath& Path() const { return path_; }
    // Something stands at the path that could not be read; Why() says what, for a person.
    bool Unreadable() const { return state_ == FileContents::State::Unreadable; }
    QString Why() const;

    // The fallback only when the file, the section or the key is missing or unreadable.
    QString ReadString(const QString& section, const QString& key, const QString& fallback) const;
    void WriteString(const QString& section, const QString& key, const QString& value);

    // Non-zero is on, zero off; anything that is not a number gives the fallback.
    bool ReadBool(const QString& section, const QString& key, bool fallback) const;
    void WriteBool(const QString& section, const QString& key, bool value);

    // Raises SettingsWriteError, leaving the file untouched, when it cannot be replaced or when
    // it could not be read (writing then would lose what it holds).
    void Save() const;

    // The file's bytes as Save writes them.
    QByteArray Bytes() const;

  private:
    NativePath path_;
    FileContents::State state_;
    FileRefusal why_;
    IniEncoding encoding_;
    QByteArray tail_;
    IniDocument text_;
};
