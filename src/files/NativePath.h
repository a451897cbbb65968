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

    const QByteArray& bytes() const { return bytes_; }
    const char* c_str() const { return bytes_.constData(); }

  private:
    QByteArray bytes_;
};
