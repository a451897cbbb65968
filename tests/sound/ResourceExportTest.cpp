// Exporting the compiled-in tune, and the sound effects compiled in as their recordings.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <ctime>
#include <functional>
#include <map>

#include "KilledMidway.h"
#include "ResourceExport.h"
#include "SoundEffect.h"
#include "SoundErrors.h"
#include "SoundFixtures.h"
#include "StoredSounds.h"
#include "TestInputs.h"

using soundtest::Bytes;

namespace {

class ResourceExportTest : public ::testing::Test {
  protected:
    ResourceExportTest() {
        re.ResourceName = "mymidi";
        re.ResourceCategory = "wave";
        re.ExportFileName = Target();
    }

    QString Target() const { return dir.path() + "/som.mid"; }
    std::filesystem::path TargetPath() const { return Target().toStdString(); }

    const Bytes tune = soundtest::ReadFile(soundtest::AssetPath("mymidi.mid"));
    QTemporaryDir dir;
    ResourceExport re;
};

}  // namespace

TEST_F(ResourceExportTest, StartsEmpty) {
    ResourceExport fresh;
    EXPECT_TRUE(fresh.ResourceName.isEmpty());
    EXPECT_TRUE(fresh.ResourceCategory.isEmpty());
    EXPECT_TRUE(fresh.ExportFileName.IsEmpty());
    EXPECT_EQ(fresh.ResourceSize, -1);
}

TEST_F(ResourceExportTest, WritesTheTuneByteForByte) {
    ASSERT_GT(tune.size(), 1000u);
    EXPECT_EQ(re.ExportFile(), 0);
    EXPECT_EQ(re.ResourceSize, static_cast<std::int32_t>(tune.size()));
    EXPECT_EQ(soundtest::ReadFile(TargetPath()), tune);
}

TEST_F(ResourceExportTest, AMissingResourceAnswersOneAndResetsTheSize) {
    ASSERT_EQ(re.ExportFile(), 0);  // leaves ResourceSize set
    const std::pair<const char*, const char*> missing[] = {
        {"wave", "yourmidi"}, {"midi", "mymidi"},   {"", "mymidi"},
        {"wave", ""},         {"sounds", "mymidi"}, {"WAVE", "MYMIDI"}};
    for (const auto& [category, name] : missing) {
        re.ResourceCategory = category;
        re.ResourceName = name;
        EXPECT_EQ(re.ExportFile(), 1) << category << "/" << name;
        EXPECT_EQ(re.ResourceSize, -1);
    }
}

TEST_F(ResourceExportTest, AnExistingFileIsKept) {
    const Bytes old{'o', 'l', 'd'};
    soundtest::WriteFile(TargetPath(), old);
    EXPECT_EQ(re.ExportFile(), 4);
    EXPECT_EQ(re.ResourceSize, static_cast<std::int32_t>(tune.size()));
    EXPECT_EQ(soundtest::ReadFile(TargetPath()), old);
}

TEST_F(ResourceExportTest, AFileThatCannotBeCreatedRaisesWithItsPath) {
    const QString inMissingFolder = dir.path() + "/no/such/folder/som.mid";
    const QString folder = dir.path() + "/som.mid";
    QDir().mkpath(folder);  // a directory of that name is not an existing file
    for (const QString& path : {inMissingFolder, folder}) {
        re.ExportFileName = path;
        try {
            re.ExportFile();
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const FileCreateError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create file " + path.toStdString());
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.toStdString()));
}

// Whatever stands at the file name is the player's, or the system's: it is never written through.
TEST_F(ResourceExportTest, AnythingStandingThereButAFolderCountsAsTheFileAndIsLeftAlone) {
    const QByteArray target = QFile::encodeName(Target());
    const QByteArray device = QFile::encodeName(dir.path() + "/zero");
    const QByteArray regular = QFile::encodeName(dir.path() + "/mine");
    soundtest::WriteFile(regular.toStdString(), Bytes{'m', 'i', 'n', 'e'});
    const std::pair<const char*, std::function<bool()>> strangers[] = {
        {"named pipe", [&] { return ::mkfifo(target, 0600) == 0; }},
        {"link to a device",
         [&] {
             return ::mknod(device, S_IFCHR | 0666, makedev(1, 5)) == 0 &&
                    ::symlink(device, target) == 0;
         }},
        {"link to nowhere", [&] { return ::symlink("nowhere/som.mid", target) == 0; }},
        {"link to a file", [&] { return ::symlink(regular, target) == 0; }},
    };
    for (const auto& [name, make] : strangers) {
        SCOPED_TRACE(name);
        ::unlink(target);
        ::unlink(device);
        if (!make()) {
            testkit::Note(std::string("not run: ") + name, "cannot be made here");
            continue;
        }
        struct stat before {};
        ASSERT_EQ(::lstat(target, &before), 0);
        EXPECT_EQ(re.ExportFile(), 4);
        struct stat after {};
        ASSERT_EQ(::lstat(target, &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(soundtest::ReadFile(regular.toStdString()), (Bytes{'m', 'i', 'n', 'e'}));
    }
    const QStringList left =
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(left.filter("som.mid.").size(), 0) << left.join(' ').toStdString();
}

namespace {

// Sets the time an entry was last changed to `seconds` ago, the entry itself even for a link.
void Age(const QString& path, int seconds) {
    const timespec then{::time(nullptr) - seconds, 0};
    const timespec times[2] = {then, then};
    ASSERT_EQ(
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Every entry, hidden ones too, in plain code-point order.
QStringList Entries(const QString& dir) {
    QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// A file's bytes and the time it was last changed, to the nanosecond.
std::pair<Bytes, std::pair<time_t, long>> Snapshot(const QString& path) {
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return {soundtest::ReadFile(path.toStdString()), {info.st_mtim.tv_sec, info.st_mtim.tv_nsec}};
}

}  // namespace

// A first start killed while writing the tune leaves its unfinished file aside; a later start
// clears it once no other copy can still be writing it, and the tune is written whole.
TEST_F(ResourceExportTest, WhatAKilledExportLeavesIsClearedOnceStale) {
    ASSERT_TRUE(KilledMidway([&] { re.ExportFile(); }, 100));
    const QStringList left = Entries(dir.path());
    ASSERT_EQ(left.size(), 1) << left.join(' ').toStdString();
    EXPECT_TRUE(left[0].startsWith(u'.')) << left[0].toStdString() << " is not hidden";

    EXPECT_EQ(re.ExportFile(), 0);
    EXPECT_EQ(soundtest::ReadFile(TargetPath()), tune);
    EXPECT_EQ(Entries(dir.path()).join(' ').toStdString(), (left[0] + " som.mid").toStdString())
        << "a write-out in progress was removed";
    Age(dir.path() + "/" + left[0], 3600);
    EXPECT_EQ(re.ExportFile(), 4);
    EXPECT_EQ(Entries(dir.path()).join(' ').toStdString(), "som.mid");
}

// The player's files beside the tune, however close their names come to one of ours, outlive
// every start with every byte and their dates; only the program's own stale leftovers go.
TEST_F(ResourceExportTest, OnlyItsOwnStaleAsideFilesAreRemoved) {
    const QStringList players = {"som.mid.123456",
                                 "som.mid.bak001",
                                 "som.mid.backup",
                                 "som.mid~",
                                 ".som.mid.swp",
                                 "som.mid.quelvara-tmp.123456",
                                 ".som.mid.quelvara-tmp.12345",
                                 ".som.mid.quelvara-tmp.1234567",
                                 ".Som.mid.quelvara-tmp.123456",
                                 "Quelvara.ini.bak001"};
    std::map<QString, std::pair<Bytes, std::pair<time_t, long>>> before;
    for (const QString& name : players) {
        const QString path = dir.path() + "/" + name;
        soundtest::WriteFile(path.toStdString(), Bytes{'m', 'i', 'n', 'e'});
        Age(path, 7200);
        before[name] = Snapshot(path);
    }
    const QString stale = ".som.mid.quelvara-tmp.aB3xY9", fresh = ".som.mid.quelvara-tmp.123456";
    for (const QString& name : {stale, fresh, QStringLiteral("som.mid")})
        soundtest::WriteFile((dir.path() + "/" + name).toStdString(), Bytes{'M', 'T'});
    Age(dir.path() + "/" + stale, 3600);
    // A link bearing one of our names is not ours, and what it leads to even less so.
    const QString link = ".som.mid.quelvara-tmp.LiNk01";
    ASSERT_TRUE(QFile::link(dir.path() + "/som.mid.backup", dir.path() + "/" + link));
    Age(dir.path() + "/" + link, 3600);

    EXPECT_EQ(re.ExportFile(), 4);  // a start with the tune already in place
    for (const QString& name : players)
        EXPECT_EQ(Snapshot(dir.path() + "/" + name), before[name]) << name.toStdString();
    QStringList expected = players;
    expected << fresh << link << "som.mid";
    expected.sort();
    EXPECT_EQ(Entries(dir.path()).join(' ').toStdString(), expected.join(' ').toStdString());
}

TEST(StoredSounds, EachEffectComesBackAsItsRecording) {
    const std::pair<const char*, const char*> effects[] = {{StoredSound::kPop1, "pop1.wav"},
                                                           {StoredSound::kBonus, "bonus.wav"},
                                                           {StoredSound::kCrowd, "crowd.wav"}};
    for (const auto& [resource, file] : effects) {
        SoundEffect wave;
        LoadStoredSound(wave, resource);
        const EffectRecording& data = wave.Recording();
        ASSERT_TRUE(data.HasData()) << resource;
        EXPECT_EQ(Bytes(data.Bytes(), data.Bytes() + data.Size()),
                  soundtest::ReadFile(soundtest::AssetPath(file)))
            << resource;
    }
    SoundEffect wave;
    EXPECT_THROW(LoadStoredSound(wave, ":/sounds/Nothing"), InOutError);
}

// The tune file is the player's like any file they make: 0666 less their umask.
TEST_F(ResourceExportTest, TheTuneFileTakesThePlayersUmask) {
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
        SCOPED_TRACE(mask);
        std::filesystem::remove(TargetPath());
        const mode_t old = ::umask(mask);
        const std::int32_t result = re.ExportFile();
        ::umask(old);
        ASSERT_EQ(result, ResourceExport::Written);
        struct stat info {};
        ASSERT_EQ(::stat(Target().toLocal8Bit().constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);
    }
}
