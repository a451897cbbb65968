// A path as the system takes it: the bytes of its name, whatever their encoding.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>
#include <utility>

// Callers hold paths as QString (the settings) or as the system's bytes (the tune, the
// SoundFont); a name that is not valid in the locale's encoding must reach the system unchanged,
// so bytes are never turned into a QString and back.
class NativePath {
  public:
    NativePath(const QString& path) : bytes_(QFile::encodeName(path)) {}
    NativePath(const std::string& path) : bytes_(path.data(), qsizetype(path.size())) {}
    NativePath(const char* path) : bytes_(path) {}
    explicit NativePath(QByteArray bytes) : bytes_(std::move(bytes)) {}

    const QByteArray& Bytes() const { return bytes_; }
    const char* c_str() const { return bytes_.constData(); }
    bool IsEmpty() const { return bytes_.isEmpty(); }

    // The entry `name` in this folder.
    NativePath Child(const QByteArray& name) const { return NativePath(bytes_ + '/' + name); }
    // For a person to read: a byte that is not valid in the locale's encoding shows as a mark.
    QString Shown() const { return QFile::decodeName(bytes_); }

    bool operator==(const NativePath&) const = default;

  private:
    QByteArray bytes_;
};
