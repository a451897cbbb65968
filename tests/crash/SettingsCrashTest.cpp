// The settings file survives its writer being killed at any moment: the whole table as it was
// before the save, or the whole table the save wrote, never a mix of the two.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "ChildProcess.h"
#include "Generation.h"
#include "TestInputs.h"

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

// A save is all or nothing: every key, the back and the sound switch included, must come from the
// one generation that the save wrote. Returns that generation.
::testing::AssertionResult CheckWholeSave(const QByteArray& data, long& generation) {
    Sections sections;
    if (auto parsed = ParseStrict(data, sections); !parsed) return parsed;
    std::optional<long> first;
    for (const KeyTag& k : KeysInSaveOrder()) {
        const auto value = sections[k.section].find(k.key);
        if (value == sections[k.section].end())
            return ::testing::AssertionFailure() << "missing " << k.key.toStdString();
        const std::optional<long> g = crash::GenerationOf(k.tag, value->second);
        if (!g) return ::testing::AssertionFailure() << "damaged " << value->second.toStdString();
        if (first && *g != *first)
            return ::testing::AssertionFailure()
                   << k.key.toStdString() << " of save " << *g << " beside save " << *first;
        first = g;
    }
    generation = *first;
    const QString sound = sections["Som"]["Activo"];
    if (sound != (generation % 2 == 1 ? "1" : "0"))
        return ::testing::AssertionFailure()
               << "sound switch " << sound.toStdString() << " beside save " << generation;
    if (sections.size() != 3) return ::testing::AssertionFailure() << "extra sections";
    return ::testing::AssertionSuccess();
}

int KillCount() {
    const QByteArray wanted = qgetenv("QUELVARA_CRASH_KILLS");
    return wanted.isEmpty() ? 60 : wanted.toInt();
}

QByteArray ReadFile(const QString& path) {
    return QByteArray::fromStdString(
        testkit::ReadFile(path.toStdString()).value_or("<unreadable>"));
}

TEST(SettingsCrash, KilledWriterLeavesEitherTheOldOrTheNewTableWhole) {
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
        ASSERT_TRUE(CheckWholeSave(data, newest)) << "kill " << i;
        ASSERT_GE(newest, before) << "a save went back in time";
        progress += data != last;
        last = data;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            if (name != "Quelvara.ini")
                leftovers += QFile::remove(dir.filePath(name));  // a killed save's temp file
    }
    // Killed too early every time, the test would prove nothing.
    EXPECT_GT(progress, kills / 4) << "the writer seldom got as far as a write";
    testkit::Note("kills", kills);
    testkit::Note("generations saved", std::to_string(newest));
    testkit::Note("temporary files left by killed saves", std::to_string(leftovers));
}

// Two copies of the game closing at once: readers and the final file always see one whole save.
TEST(SettingsCrash, TwoWritersAtOnceNeverMixTheirTables) {
    QTemporaryDir dir;
    const std::string directory = dir.path().toStdString();
    ASSERT_EQ(ChildProcess({QUELVARA_HAMMER, "once", directory, "0"}).Wait(), 0);

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delayMicros(0, 20000);
    const int rounds = std::max(KillCount() / 10, 3);
    std::map<long, int> seenFrom;  // writer (generation parity) -> files seen
    long generation = 0;
    for (int round = 0; round < rounds; ++round) {
        ChildProcess first({QUELVARA_HAMMER, "loop", directory, "0", "2"});
        ChildProcess second({QUELVARA_HAMMER, "loop", directory, "1", "2"});
        ASSERT_EQ(first.ReadLine(), "ready");
        ASSERT_EQ(second.ReadLine(), "ready");
        for (int look = 0; look < 20; ++look) {
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
            ASSERT_TRUE(CheckWholeSave(ReadFile(dir.filePath("Quelvara.ini")), generation))
                << "round " << round << ", look " << look;
            ++seenFrom[generation % 2];
        }
        first.Kill();
        second.Kill();
        first.Wait();
        second.Wait();
        ASSERT_TRUE(CheckWholeSave(ReadFile(dir.filePath("Quelvara.ini")), generation))
            << "after the kills of round " << round;
    }
    EXPECT_GT(seenFrom[0], 0) << "the first writer's saves never showed";
    EXPECT_GT(seenFrom[1], 0) << "the second writer's saves never showed";
}

}  // namespace
