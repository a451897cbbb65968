// The settings file survives its writer being killed at any moment: whole, and every key either
// as it was before the save or as the save meant it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "ChildProcess.h"
#include "Generation.h"

namespace {

struct KeyTag {
    QString section, key, tag;
};

// Every key in the order a save writes it, with the tag its value carries.
std::vector<KeyTag> KeysInSaveOrder() {
    std::vector<KeyTag> keys{{"Costas", "Actual", "deck"}};
    for (int i = 0; i < BestTable::kRanks; ++i) {
        const QString rank = QString::number(i + 1), n = QString::number(i);
        keys.push_back({"Os Melhores", "Nome" + rank, "name" + n});
        keys.push_back({"Os Melhores", "Score" + rank, "score" + n});
        keys.push_back({"Os Melhores", "Segundos" + rank, "seconds" + n});
        keys.push_back({"Os Melhores", "Cliques" + rank, "shots" + n});
    }
    return keys;
}

using Sections = std::map<QString, std::map<QString, QString>>;

// A strict reading of its own: CRLF after every line, each line a header or key=value.
::testing::AssertionResult ParseStrict(const QByteArray& data, Sections& out) {
    if (!data.endsWith("\r\n")) return ::testing::AssertionFailure() << "no line break at the end";
    QString section;
    const QList<QByteArray> lines = data.chopped(1).split('\n');
    for (const QByteArray& raw : lines) {
        if (!raw.endsWith('\r'))
            return ::testing::AssertionFailure() << "bare LF: " << raw.constData();
        const QString line = QString::fromUtf8(raw.chopped(1));
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2);
        } else if (const qsizetype eq = line.indexOf(u'='); eq > 0 && !section.isEmpty()) {
            out[section][line.left(eq)] = line.mid(eq + 1);
        } else {
            return ::testing::AssertionFailure() << "malformed line: " << raw.constData();
        }
    }
    return ::testing::AssertionSuccess();
}

// Saves write key by key, so a killed save leaves the newest generation on a leading run of
// keys and the one before on the rest. Returns the newest generation.
::testing::AssertionResult CheckTornSave(const QByteArray& data, long& newest) {
    Sections sections;
    if (auto parsed = ParseStrict(data, sections); !parsed) return parsed;
    std::vector<long> generations;
    for (const KeyTag& k : KeysInSaveOrder()) {
        const auto value = sections[k.section].find(k.key);
        if (value == sections[k.section].end())
            return ::testing::AssertionFailure() << "missing " << k.key.toStdString();
        const std::optional<long> g = crash::GenerationOf(k.tag, value->second);
        if (!g) return ::testing::AssertionFailure() << "damaged " << value->second.toStdString();
        generations.push_back(*g);
    }
    newest = generations.front();
    bool older = false;
    for (const long g : generations) {
        if (g != newest && g != newest - 1)
            return ::testing::AssertionFailure() << "generation " << g << " beside " << newest;
        if (older && g == newest) return ::testing::AssertionFailure() << "keys out of order";
        older = older || g != newest;
    }
    // The switch is written last: it may only be new when every other key is.
    const auto flag = [](long g) { return QString(g % 2 == 1 ? "1" : "0"); };
    const QString sound = sections["Som"]["Activo"];
    if (sound != flag(newest - 1) && (older || sound != flag(newest)))
        return ::testing::AssertionFailure() << "sound switch " << sound.toStdString();
    if (sections.size() != 3) return ::testing::AssertionFailure() << "extra sections";
    return ::testing::AssertionSuccess();
}

int KillCount() {
    const QByteArray wanted = qgetenv("QUELVARA_CRASH_KILLS");
    return wanted.isEmpty() ? 60 : wanted.toInt();
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST(SettingsCrash, KilledWriterNeverLeavesATornValue) {
    QTemporaryDir dir;
    const std::string directory = dir.path().toStdString();
    ASSERT_EQ(ChildProcess({QUELVARA_HAMMER, "once", directory, "0"}).Wait(), 0);

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delayMicros(0, 150000);
    const int kills = KillCount();
    long newest = 0, progress = 0, leftovers = 0;
    QByteArray last;
    for (int i = 0; i < kills; ++i) {
        ChildProcess writer({QUELVARA_HAMMER, "loop", directory});
        ASSERT_EQ(writer.ReadLine(), "ready");
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        writer.Kill();
        const int status = writer.Wait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended by itself";
        const long before = newest;
        const QByteArray data = ReadFile(dir.filePath("Quelvara.ini"));
        ASSERT_TRUE(CheckTornSave(data, newest)) << "kill " << i;
        ASSERT_GE(newest, before) << "a save went back in time";
        progress += data != last;
        last = data;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            if (name != "Quelvara.ini")
                leftovers += QFile::remove(dir.filePath(name));  // a killed save's temp file
    }
    // Killed too early every time, the test would prove nothing.
    EXPECT_GT(progress, kills / 4) << "the writer seldom got as far as a write";
    std::printf("%d kills, %ld generations saved, %ld temporary files left by killed saves\n",
                kills, newest, leftovers);
}

}  // namespace
