// What outlives a run: the card back, the sound switch and the best-players table.
#include "Settings.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <functional>
#include <variant>
#include <vector>

#include "NewFile.h"
#include "PathState.h"
#include "SettingsIni.h"
#include "Temporaries.h"

namespace {

using TextField = QString& (*)(SettingsRecord&, size_t rank);
using FlagField = bool SettingsRecord::*;

// One setting of the file: where it is stored, and the record's field it is read into (whose
// value in a fresh record is what a file without it gives).
struct SettingRow {
    QString Section;
    QString Name;
    std::variant<TextField, FlagField> Field;
    size_t Rank = 0;  // the table's row, 0 for rank 1
    bool InBestTable = false;
};

QString& DeckName(SettingsRecord& r, size_t) {
    return r.DeckName;
}
QString& BestName(SettingsRecord& r, size_t i) {
    return r.Best.BestName.at(i);
}
QString& BestScore(SettingsRecord& r, size_t i) {
    return r.Best.BestScore.at(i);
}
QString& BestSeconds(SettingsRecord& r, size_t i) {
    return r.Best.BestSeconds.at(i);
}
QString& BestShots(SettingsRecord& r, size_t i) {
    return r.Best.BestShots.at(i);
}

// Every setting, once, in the order it is read and written.
const std::vector<SettingRow>& Rows() {
    static const std::vector<SettingRow> rows = [] {
        std::vector<SettingRow> k;
        k.push_back({"Costas", "Actual", DeckName});
        const QString best = QStringLiteral("Os Melhores");
        for (int n = 1; n <= BestTable::kRanks; ++n) {
            const QString digit = QString::number(n);
            const auto rank = static_cast<size_t>(n - 1);
            k.push_back({best, "Nome" + digit, BestName, rank, true});
            k.push_back({best, "Score" + digit, BestScore, rank, true});
            k.push_back({best, "Segundos" + digit, BestSeconds, rank, true});
            k.push_back({best, "Cliques" + digit, BestShots, rank, true});
        }
        k.push_back({"Som", "Activo", &SettingsRecord::SoundOn});
        return k;
    }();
    return rows;
}

NativePath FilePath(const NativePath& directory) {
    return directory.Child(kSettingsFileName);
}

// Why no file could be made where a link stands that leads to no file: the system's own answer,
// "File exists", would only puzzle. Empty when no such link stands there.
QString BrokenLink(const NativePath& path) {
    const int error = BrokenLinkError(path);
    if (error == 0) return {};
    if (error == ELOOP) return QStringLiteral("a loop of links");
    if (error == ENOENT || error == ENOTDIR) return QStringLiteral("a link to nothing");
    return QString::fromLocal8Bit(std::strerror(error));  // say, a folder on the way shut to us
}

void CreateEmptyFile(const NativePath& directory, const NativePath& path) {
    if (SomethingReachableAt(path)) return;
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

SettingsRecord ReadRecord(const SettingsIni& ini) {
    SettingsRecord record;
    for (const SettingRow& row : Rows()) {
        if (const auto* text = std::get_if<TextField>(&row.Field)) {
            QString& value = (*text)(record, row.Rank);
            value = ini.ReadString(row.Section, row.Name, value);
        } else {
            bool& value = record.*std::get<FlagField>(row.Field);
            value = ini.ReadBool(row.Section, row.Name, value);
        }
    }
    return record;
}

void WriteRecord(SettingsIni& ini, SettingsRecord record) {  // the accessors hand out references
    for (const SettingRow& row : Rows()) {
        if (const auto* text = std::get_if<TextField>(&row.Field))
            ini.WriteString(row.Section, row.Name, (*text)(record, row.Rank));
        else
            ini.WriteBool(row.Section, row.Name, record.*std::get<FlagField>(row.Field));
    }
}

// A setting outside the table that this run changed is written; any other keeps the file's.
void TakeChanged(const SettingRow& row, SettingsRecord before, SettingsRecord after,
                 SettingsRecord& merged) {  // copies, as the accessors hand out references
    if (const auto* text = std::get_if<TextField>(&row.Field)) {
        if ((*text)(after, row.Rank) != (*text)(before, row.Rank))
            (*text)(merged, row.Rank) = (*text)(after, row.Rank);
    } else {
        const FlagField field = std::get<FlagField>(row.Field);
        if (after.*field != before.*field) merged.*field = after.*field;
    }
}

// Reads the file as it stands, writes the record `decide` makes of what it holds, and puts the
// text in place.
SettingsRecord Store(const NativePath& directory,
                     const std::function<SettingsRecord(const SettingsRecord& stored)>& decide) {
    SettingsIni ini(FilePath(directory));
    const SettingsRecord record = decide(ReadRecord(ini));
    WriteRecord(ini, record);
    ini.Save();
    return record;
}

}  // namespace

SettingsRecord LoadSettings(const NativePath& directory) {
    const NativePath path = FilePath(directory);
    RemoveStaleTemporaries(path, kStaleTemporaryAge);
    CreateEmptyFile(directory, path);
    const SettingsIni ini(path);
    if (ini.Unreadable()) throw SettingsReadError(path.Shown(), ini.Why());
    return ReadRecord(ini);
}

SettingsRecord SaveSettings(const NativePath& directory, const SettingsChanges& changes) {
    return Store(directory, [&changes](const SettingsRecord& stored) {
        SettingsRecord merged = stored;
        for (const SettingRow& row : Rows())
            if (!row.InBestTable) TakeChanged(row, changes.started, changes.now, merged);
        merged.Best =
            MergeBestTables(changes.started.Best, changes.now.Best, stored.Best, changes.entered);
        return merged;
    });
}

void SaveSettings(const NativePath& directory, const SettingsRecord& record) {
    Store(directory, [&record](const SettingsRecord&) { return record; });
}
