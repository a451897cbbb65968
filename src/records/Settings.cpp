// What outlives a run: the card back, the sound switch and the best-players table.
#include "Settings.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <functional>
#include <variant>
#include <vector>

#include "NewFile.h"
#include "SettingsIni.h"
#include "Temporaries.h"

namespace {

// A save of another copy of the game takes well under a second; one this old was killed.
constexpr std::chrono::seconds kStaleAfter(60);

using TextField = std::function<QString&(SettingsRecord&)>;
using FlagField = bool SettingsRecord::*;

struct SettingKey {
    QString Section;
    QString Key;
    std::variant<TextField, FlagField> Field;
};

// Every key in the order it is read and written; the defaults are those of a fresh record.
const std::vector<SettingKey>& Keys() {
    static const std::vector<SettingKey> keys = [] {
        std::vector<SettingKey> k;
        k.push_back({"Costas", "Actual",
                     TextField([](SettingsRecord& r) -> QString& { return r.DeckName; })});
        const QString best = QStringLiteral("Os Melhores");
        for (int n = 1; n <= BestTable::kRanks; ++n) {
            const QString digit = QString::number(n);
            const size_t i = static_cast<size_t>(n - 1);
            k.push_back({best, "Nome" + digit, TextField([i](SettingsRecord& r) -> QString& {
                             return r.Best.BestName[i];
                         })});
            k.push_back({best, "Score" + digit, TextField([i](SettingsRecord& r) -> QString& {
                             return r.Best.BestScore[i];
                         })});
            k.push_back({best, "Segundos" + digit, TextField([i](SettingsRecord& r) -> QString& {
                             return r.Best.BestSeconds[i];
                         })});
            k.push_back({best, "Cliques" + digit, TextField([i](SettingsRecord& r) -> QString& {
                             return r.Best.BestShots[i];
                         })});
        }
        k.push_back({"Som", "Activo", FlagField(&SettingsRecord::SoundOn)});
        return k;
    }();
    return keys;
}

QString FilePath(const QString& directory) {
    return QDir(directory).filePath(QString::fromLatin1(kSettingsFileName));
}

// Why no file could be made where a link stands that leads to no file: the system's own answer,
// "File exists", would only puzzle. Empty when no such link stands there.
QString BrokenLink(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISLNK(info.st_mode) ||
        ::stat(native.constData(), &info) == 0)
        return {};
    if (errno == ELOOP) return QStringLiteral("a loop of links");
    if (errno == ENOENT || errno == ENOTDIR) return QStringLiteral("a link to nothing");
    return QString::fromLocal8Bit(std::strerror(errno));  // say, a folder on the way shut to us
}

void CreateEmptyFile(const QString& directory, const QString& path) {
    if (QFile::exists(path)) return;
    if (!QDir().mkpath(directory))
        throw SettingsCreateError(
            QStringLiteral("Unable to create the folder %1").arg(directory).toStdString());
    if (const int error = CreateNewEmptyFile(path)) {
        const QString link = BrokenLink(path);
        const QString reason = QString::fromLocal8Bit(std::strerror(error));
        throw SettingsCreateError(QStringLiteral("Unable to create %1: %2")
                                      .arg(path, link.isEmpty() ? reason : link)
                                      .toStdString());
    }
}

}  // namespace

SettingsRecord LoadSettings(const QString& directory) {
    const QString path = FilePath(directory);
    RemoveStaleTemporaries(path, kStaleAfter);
    CreateEmptyFile(directory, path);
    const SettingsIni ini(path);
    SettingsRecord record;
    for (const SettingKey& key : Keys()) {
        if (const auto* text = std::get_if<TextField>(&key.Field)) {
            QString& value = (*text)(record);
            value = ini.ReadString(key.Section, key.Key, value);
        } else {
            bool& value = record.*std::get<FlagField>(key.Field);
            value = ini.ReadBool(key.Section, key.Key, value);
        }
    }
    return record;
}

void SaveSettings(const QString& directory, const SettingsRecord& record) {
    SettingsIni ini(FilePath(directory));
    SettingsRecord values = record;  // the accessors hand out references into a record
    for (const SettingKey& key : Keys()) {
        if (const auto* text = std::get_if<TextField>(&key.Field))
            ini.WriteString(key.Section, key.Key, (*text)(values));
        else
            ini.WriteBool(key.Section, key.Key, values.*std::get<FlagField>(key.Field));
    }
    ini.Save();
}
