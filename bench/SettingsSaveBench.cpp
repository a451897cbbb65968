// The settings file's start and close: a whole table read, and saved in one atomic replacement
// (synced to disk), for the game's own file and for a 200 MB file that is no settings file at all.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "Settings.h"
#include "SettingsIni.h"

namespace {

SettingsRecord FullTable() {
    SettingsRecord record;
    record.DeckName = "Xadrez";
    for (int i = 0; i < BestTable::kRanks; ++i) {
        record.Best.BestName[i] = QString::fromUtf8("Inês Gonçalves %1").arg(i);
        record.Best.BestScore[i] = QString::number(9000 - i);
    }
    return record;
}

// Under the working folder, on the disk the game's own folder would be on, not in memory.
const QString kFolder = QStringLiteral("settings-bench-XXXXXX");

void BM_SaveWholeTable(benchmark::State& state) {
    const QTemporaryDir dir(kFolder);
    const SettingsRecord record = FullTable();
    SaveSettings(dir.path(), record);
    for (auto _ : state) SaveSettings(dir.path(), record);
}

void BM_LoadWholeTable(benchmark::State& state) {
    const QTemporaryDir dir(kFolder);
    SaveSettings(dir.path(), FullTable());
    for (auto _ : state) benchmark::DoNotOptimize(LoadSettings(dir.path()));
}

// A settings file just under the largest the game reads (16 MiB), in lines of 80 characters, the
// table at its end.
void MakeHugeFile(const QTemporaryDir& dir) {
    {
        QFile file(dir.filePath(QStringLiteral("Quelvara.ini")));
        file.open(QIODevice::WriteOnly);
        const QByteArray line = "[Extra]\r\n" + QByteArray(69, 'x') + "=1\r\n";
        QByteArray block;
        for (int i = 0; i < 1024; ++i) block += line;
        for (qint64 written = 0; written + block.size() < SettingsIni::kMaxFileBytes - 4096;
             written += block.size())
            file.write(block);
    }
    SaveSettings(dir.path(), FullTable());
}

void BM_HugeFileStart(benchmark::State& state) {
    const QTemporaryDir dir(kFolder);
    MakeHugeFile(dir);
    for (auto _ : state) benchmark::DoNotOptimize(LoadSettings(dir.path()));
}

void BM_HugeFileClose(benchmark::State& state) {
    const QTemporaryDir dir(kFolder);
    MakeHugeFile(dir);
    const SettingsRecord record = LoadSettings(dir.path());
    for (auto _ : state) SaveSettings(dir.path(), record);
}

}  // namespace

BENCHMARK(BM_SaveWholeTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWholeTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HugeFileStart)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HugeFileClose)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
