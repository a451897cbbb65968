// The settings file on arbitrary bytes: no crash, what is written reads back, other keys stay.
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "FuzzTarget.h"
#include "SettingsIni.h"

namespace {

QByteArray Bytes(std::string_view s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// A name the file can hold as it is: no surrounding blanks, no line breaks, nothing that the
// line syntax gives another meaning.
bool IsSectionName(const QByteArray& name) {
    return !name.isEmpty() && name == name.trimmed() && !name.contains(']') &&
           !name.contains('\r') && !name.contains('\n');
}

bool IsKeyName(const QByteArray& name) {
    return !name.isEmpty() && name == name.trimmed() && !name.contains('=') &&
           !name.startsWith(';') && !name.startsWith('[') && !name.contains('\r') &&
           !name.contains('\n');
}

QString ExpectedBack(QString value) {
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    const QList<uint> points = value.toUcs4();
    if (points.size() <= SettingsIni::kMaxValueLength) return value;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()),
                             SettingsIni::kMaxValueLength);
}

// One scratch file per process, removed when the run ends; in memory where possible, since every
// write is synced to disk and a disk would slow the run a hundredfold.
struct ScratchFile {
    QString path =
        QDir(QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm")
                                                                : QDir::tempPath())
            .filePath(QStringLiteral("quelvara-fuzz-%1.ini").arg(getpid()));
    ~ScratchFile() { QFile::remove(path); }
};

const QString& FilePath() {
    static const ScratchFile file;
    return file.path;
}

}  // namespace

QUELVARA_FUZZ_TARGET(FuzzSettingsIni) {
    const auto f = fuzz::Fields(data, size, 6);
    {
        QFile file(FilePath());
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Bytes(f[5]));
    }
    const QByteArray section = Bytes(f[0]), key = Bytes(f[1]);
    const QString other = QString::fromUtf8(Bytes(f[3])), otherKey = QString::fromUtf8(Bytes(f[4]));
    const QString missing = QStringLiteral("\x01missing");

    SettingsIni ini(FilePath());
    const QString before = ini.ReadString(other, otherKey, missing);
    ini.ReadBool(other, otherKey, true);
    const QString value = QString::fromUtf8(Bytes(f[2]));
    ini.WriteString(QString::fromUtf8(section), QString::fromUtf8(key), value);

    if (IsSectionName(section) && IsKeyName(key)) {
        FUZZ_CHECK(ini.ReadString(QString::fromUtf8(section), QString::fromUtf8(key), missing) ==
                   ExpectedBack(value));
        const bool sameKey = QString::fromUtf8(section).compare(other, Qt::CaseInsensitive) == 0 &&
                             QString::fromUtf8(key).compare(otherKey, Qt::CaseInsensitive) == 0;
        if (!sameKey) FUZZ_CHECK(ini.ReadString(other, otherKey, missing) == before);
    }
    return 0;
}
