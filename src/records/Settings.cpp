// What outlives a run: the card back, the sound switch and the best-players table.
#include "Settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <variant>
#include <vector>

#include "NewFile.h"
#include "SettingsIni.h"
#include "Temporaries.h"

namespace {

using TextField = std::function<QString&(SettingsRecord&)>;
using FlagField = bool SettingsRecord::*;

// Ties one entry of the file to the record member it fills; the alternative held in Field selects
// the string or the bool calls.
struct SettingKey {
    QString Section;
    QString Key;
    std::variant<TextField, FlagField> Field;
};

// Every key in the order it is read and written; the defaults are those of a fresh record.
const std::vector<SettingKey>& Keys() {
    // Built once, on the first call, and used for both reading and writing, so a key added here
    // takes part in both.
    static const std::vector<SettingKey> keys = [] {
        std::vector<SettingKey> k;
        k.push_back({"Costas", "Actual",
                     TextField([](SettingsRecord& r) -> QString& { return r.DeckName; })});
        const QString best = QStringLiteral("Os Melhores");
        for (int n = 1; n <= BestTable::kRanks; ++n) {
            const QString digit = QString::number(n);
            // The file counts ranks from 1 and the arrays from 0, so Nome1 is BestName[0]. The
            // lambdas below capture i by value because they stay in the static list after the loop
            // has ended.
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

NativePath FilePath(const NativePath& directory) {
    return directory.Child(kSettingsFileName);
}

// Why no file could be made where a link stands that leads to no file: the system's own answer,
// "File exists", would only puzzle. Empty when no such link stands there.
QString BrokenLink(const NativePath& path) {
    struct stat info {};
    // lstat looks at the link itself, stat at what it leads to. The stat call has to come last:
    // when it fails, errno still holds its reason, which the lines below put into words.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode) ||
        ::stat(path.c_str(), &info) == 0)
        return {};
    if (errno == ELOOP) return QStringLiteral("a loop of links");
    if (errno == ENOENT || errno == ENOTDIR) return QStringLiteral("a link to nothing");
    return QString::fromLocal8Bit(std::strerror(errno));  // say, a folder on the way shut to us
}

void CreateEmptyFile(const NativePath& directory, const NativePath& path) {
    struct stat info {};
    // stat follows links, so a link to an existing file counts as a file already there and nothing
    // is made.
    if (::stat(path.c_str(), &info) == 0) return;
    if (MakeFolders(directory) != 0)
        throw SettingsCreateError(
            QStringLiteral("Unable to create the folder %1").arg(directory.Shown()).toStdString());
    if (const int error = CreateNewEmptyFile(path)) {
        const QString link = BrokenLink(path);
        const QString reason = QString::fromLocal8Bit(std::strerror(error));
        throw SettingsCreateError(QStringLiteral("Unable to create %1: %2")
                                      .arg(path.Shown(), link.isEmpty() ? reason : link)
                                      .toStdString());
    }
}

// A fresh record supplies the defaults: each member is passed as its own fallback, so without an
// Activo entry, for example, SoundOn stays true.
SettingsRecord ReadRecord(const SettingsIni& ini) {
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

void WriteRecord(SettingsIni& ini, SettingsRecord record) {  // the accessors hand out references
    for (const SettingKey& key : Keys()) {
        if (const auto* text = std::get_if<TextField>(&key.Field))
            ini.WriteString(key.Section, key.Key, (*text)(record));
        else
            ini.WriteBool(key.Section, key.Key, record.*std::get<FlagField>(key.Field));
    }
}

// Reads the file as it stands, writes the record `decide` makes of what it holds, and puts the
// text in place.
SettingsRecord Store(const NativePath& directory,
                     const std::function<SettingsRecord(const SettingsRecord& stored)>& decide) {
    SettingsIni ini(FilePath(directory));
    // decide gets what the file holds now, which may differ from what this run loaded at start. An
    // exception thrown here leaves before Save.
    const SettingsRecord record = decide(ReadRecord(ini));
    WriteRecord(ini, record);
    ini.Save();
    return record;
}

// A value changed during the run wins, even over a different stored one; an untouched value gives
// way to the file. With started and now both "Malha" and stored "Azul", the result is "Azul". It
// refers to an argument, so copy it while the arguments live.
template <typename Value>
const Value& Changed(const Value& started, const Value& now, const Value& stored) {
    return now != started ? now : stored;
}

}  // namespace

SettingsRecord LoadSettings(const NativePath& directory) {
    const NativePath path = FilePath(directory);
    RemoveStaleTemporaries(path, kStaleTemporaryAge);
    CreateEmptyFile(directory, path);
    const SettingsIni ini(path);
    // A file that cannot be read raises an error here instead of passing for one full of defaults.
    if (ini.Unreadable()) throw SettingsReadError(path.Shown(), ini.Why());
    return ReadRecord(ini);
}

SettingsRecord SaveSettings(const NativePath& directory, const SettingsChanges& changes) {
    return Store(directory, [&changes](const SettingsRecord& stored) {
        const SettingsRecord& started = changes.started;
        const SettingsRecord& now = changes.now;
        SettingsRecord merged;
        merged.DeckName = Changed(started.DeckName, now.DeckName, stored.DeckName);
        merged.SoundOn = Changed(started.SoundOn, now.SoundOn, stored.SoundOn);
        // Choosing the table whole, like the two values above, could drop results another copy has
        // stored, so this run's entered rows are passed along to be merged in.
        merged.Best = MergeBestTables(started.Best, now.Best, stored.Best, changes.entered);
        return merged;
    });
}

void SaveSettings(const NativePath& directory, const SettingsRecord& record) {
    // The stored record is ignored, so this overload replaces every known value, including one
    // that another copy saved in the meantime.
    Store(directory, [&record](const SettingsRecord&) { return record; });
}
