// Exporting the compiled-in tune, and the sound effects compiled in as stored blocks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>

#include "ResourceExport.h"
#include "SoundErrors.h"
#include "SoundFixtures.h"
#include "StoredSounds.h"
#include "UWave.h"

using namespace quelvara::sound;
using soundtest::Bytes;

namespace {

class ResourceExportTest : public ::testing::Test {
  protected:
    ResourceExportTest() {
        re.ResourceName = "mymidi";
        re.ResourceCategory = "wave";
        re.ExportFileName = Target();
        re.OnResourceNotFound = [this](TResourceExport&) { events.push_back("not found"); };
        re.OnLoadResourceError = [this](TResourceExport&) { events.push_back("load error"); };
        re.OnWriteFileError = [this](TResourceExport&) { events.push_back("file exists"); };
        re.OnSuccess = [this](TResourceExport& sender, std::int32_t bytes) {
            EXPECT_EQ(&sender, &re);
            events.push_back("success " + std::to_string(bytes));
        };
    }

    QString Target() const { return dir.path() + "/som.mid"; }
    std::filesystem::path TargetPath() const { return Target().toStdString(); }

    const Bytes tune = soundtest::ReadFile(soundtest::AssetPath("mymidi.mid"));
    const std::string success = "success " + std::to_string(tune.size());
    QTemporaryDir dir;
    TResourceExport re;
    std::vector<std::string> events;
};

}  // namespace

TEST_F(ResourceExportTest, StartsEmptyWithoutOverwrite) {
    TResourceExport fresh;
    EXPECT_TRUE(fresh.ResourceName.isEmpty());
    EXPECT_TRUE(fresh.ResourceCategory.isEmpty());
    EXPECT_TRUE(fresh.ExportFileName.isEmpty());
    EXPECT_FALSE(fresh.Overwrite);
    EXPECT_EQ(fresh.ResourceSize, -1);
}

TEST_F(ResourceExportTest, WritesTheTuneByteForByteWhateverTheCaseOfItsNames) {
    ASSERT_GT(tune.size(), 1000u);
    const std::pair<const char*, const char*> spellings[] = {
        {"wave", "mymidi"}, {"WAVE", "MYMIDI"}, {"Wave", "MyMidi"}};
    for (const auto& [category, name] : spellings) {
        std::filesystem::remove(TargetPath());
        events.clear();
        re.ResourceCategory = category;
        re.ResourceName = name;
        EXPECT_EQ(re.ExportFile(), 0) << category << "/" << name;
        EXPECT_EQ(re.ResourceSize, static_cast<std::int32_t>(tune.size()));
        EXPECT_EQ(soundtest::ReadFile(TargetPath()), tune);
        EXPECT_EQ(events, std::vector<std::string>{success});
    }
}

TEST_F(ResourceExportTest, AMissingResourceAnswersOneAndResetsTheSize) {
    ASSERT_EQ(re.ExportFile(), 0);  // leaves ResourceSize set
    const std::pair<const char*, const char*> missing[] = {{"wave", "yourmidi"},
                                                           {"midi", "mymidi"},
                                                           {"", "mymidi"},
                                                           {"wave", ""},
                                                           {"sounds", "mymidi"}};
    for (const auto& [category, name] : missing) {
        events.clear();
        re.ResourceCategory = category;
        re.ResourceName = name;
        EXPECT_EQ(re.ExportFile(), 1) << category << "/" << name;
        EXPECT_EQ(re.ResourceSize, -1);
        EXPECT_EQ(events, std::vector<std::string>{"not found"});
    }
}

TEST_F(ResourceExportTest, AnExistingFileIsKeptUnlessOverwriteIsSet) {
    const Bytes old{'o', 'l', 'd'};
    soundtest::WriteFile(TargetPath(), old);
    EXPECT_EQ(re.ExportFile(), 4);
    EXPECT_EQ(re.ResourceSize, static_cast<std::int32_t>(tune.size()));
    EXPECT_EQ(soundtest::ReadFile(TargetPath()), old);
    EXPECT_EQ(events, std::vector<std::string>{"file exists"});

    events.clear();
    re.Overwrite = true;
    EXPECT_EQ(re.ExportFile(), 0);
    EXPECT_EQ(soundtest::ReadFile(TargetPath()), tune);
    EXPECT_EQ(events, std::vector<std::string>{success});
}

TEST_F(ResourceExportTest, AFileThatCannotBeCreatedRaisesWithItsPath) {
    const QString inMissingFolder = dir.path() + "/no/such/folder/som.mid";
    const QString folder = dir.path() + "/som.mid";
    QDir().mkpath(folder);  // a directory of that name is not an existing file
    for (const QString& path : {inMissingFolder, folder}) {
        events.clear();
        re.ExportFileName = path;
        try {
            re.ExportFile();
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const FileCreateError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create file " + path.toStdString());
        }
        EXPECT_TRUE(events.empty());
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
            std::printf("cannot make a %s here; case not run\n", name);
            continue;
        }
        struct stat before {};
        ASSERT_EQ(::lstat(target, &before), 0);
        events.clear();
        EXPECT_EQ(re.ExportFile(), 4);
        EXPECT_EQ(events, std::vector<std::string>{"file exists"});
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

TEST(StoredSounds, EachEffectComesBackAsItsRecording) {
    const std::pair<const char*, const char*> effects[] = {{StoredSound::Pop1, "pop1.wav"},
                                                           {StoredSound::Bonus, "bonus.wav"},
                                                           {StoredSound::Crowd, "crowd.wav"}};
    for (const auto& [resource, file] : effects) {
        TWave wave;
        LoadStoredSound(wave, resource);
        const TWaveData& data = wave.WaveData();
        ASSERT_TRUE(data.HasData()) << resource;
        EXPECT_EQ(Bytes(data.Bytes(), data.Bytes() + data.Size()),
                  soundtest::ReadFile(soundtest::AssetPath(file)))
            << resource;
    }
    TWave wave;
    EXPECT_THROW(LoadStoredSound(wave, ":/sounds/Nothing"), StreamReadError);
}
