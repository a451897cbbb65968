// Loading and saving the whole settings record through a real file.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileInfo>

#include "ConfigDirectory.h"
#include "Settings.h"
#include "SettingsIni.h"
#include "TempSettings.h"

namespace {

// What the first save of an untouched record puts into an empty file, with sections and keys in
// the order the save appends them. The test compares whole texts, so a changed order, key spelling
// or line end shows up here.
const std::string kFreshFile =
    "[Costas]\r\nActual=Malha\r\n[Os Melhores]\r\n"
    "Nome1=Anonimo\r\nScore1=0\r\nSegundos1=0\r\nCliques1=0\r\n"
    "Nome2=Anonimo\r\nScore2=0\r\nSegundos2=0\r\nCliques2=0\r\n"
    "Nome3=Anonimo\r\nScore3=0\r\nSegundos3=0\r\nCliques3=0\r\n"
    "Nome4=Anonimo\r\nScore4=0\r\nSegundos4=0\r\nCliques4=0\r\n"
    "Nome5=Anonimo\r\nScore5=0\r\nSegundos5=0\r\nCliques5=0\r\n"
    "[Som]\r\nActivo=1\r\n";

using Settings = TempSettings;

// The load only makes the file, and with nothing in it to read, the values checked here can come
// only from the record's defaults. The keys reach the disk with the save.
TEST_F(Settings, FirstRunCreatesAnEmptyFileAndSaveFillsIt) {
    const SettingsRecord record = LoadSettings(Dir());
    ASSERT_TRUE(QFileInfo::exists(Path()));
    EXPECT_EQ(QFileInfo(Path()).size(), 0);
    EXPECT_EQ(record.DeckName, "Malha");
    EXPECT_TRUE(record.SoundOn);
    for (int i = 0; i < BestTable::kRanks; ++i) {
        EXPECT_EQ(record.Best.BestName[i], "Anonimo");
        EXPECT_EQ(record.Best.BestScore[i], "0");
        EXPECT_EQ(record.Best.BestSeconds[i], "0");
        EXPECT_EQ(record.Best.BestShots[i], "0");
    }
    SaveSettings(Dir(), record);
    EXPECT_EQ(Get(), kFreshFile);
}

TEST_F(Settings, MissingDirectoryIsMade) {
    // Two levels are missing, so making just the last one would not be enough. No save follows:
    // the load alone has to create both directories and the file.
    const QString nested = Dir() + "/a/b";
    LoadSettings(nested);
    EXPECT_TRUE(QFileInfo::exists(nested + "/Quelvara.ini"));
}

TEST_F(Settings, ValuesAreKeptAsRead) {
    // Section and key names are found whatever their case, while values come back as the text that
    // was stored: "007" keeps its zeros and "x" is accepted as a number of seconds.
    Put("[costas]\r\nActual=malha\r\n[Os Melhores]\r\nScore2=007\r\nNome3=\r\n"
        "Segundos4=x\r\n[SOM]\r\nACTIVO=0\r\n");
    const SettingsRecord record = LoadSettings(Dir());
    EXPECT_EQ(record.DeckName, "malha");
    EXPECT_EQ(record.Best.BestScore[1], "007");
    // Keys count from 1 and the arrays from 0, so this is Nome3. A key with nothing after the "="
    // gives an empty name, while the absent Nome5 below gets the default.
    EXPECT_EQ(record.Best.BestName[2], "");
    EXPECT_EQ(record.Best.BestSeconds[3], "x");
    EXPECT_EQ(record.Best.BestName[4], "Anonimo");
    EXPECT_FALSE(record.SoundOn);
}

TEST_F(Settings, SoundSwitch) {
    // Among these texts only "0" turns the sound off. An empty value or a word that is no number
    // leaves it on.
    struct {
        const char* stored;
        bool on;
    } const cases[] = {{"0", false}, {"1", true}, {"2", true},
                       {"-1", true}, {"", true},  {"sim", true}};
    for (const auto& c : cases) {
        Put(std::string("[Som]\r\nActivo=") + c.stored + "\r\n");
        EXPECT_EQ(LoadSettings(Dir()).SoundOn, c.on) << "'" << c.stored << "'";
    }
}

TEST_F(Settings, UnknownLinesSurviveARun) {
    Put("; mine\r\n[Extra]\r\nx=1\r\n[Os Melhores]\r\nScore2=007\r\nNome3=\r\nOutro=z\r\n"
        "[SOM]\r\nACTIVO=0\r\n");
    const SettingsRecord record = LoadSettings(Dir());
    SaveSettings(Dir(), record);
    // Lines already present stay where they are, in their own spelling, and only missing keys are
    // added, rank by rank, at the end of their section. Score2 is there already, so the added
    // Nome2 is followed directly by Segundos2. The missing [Costas] section goes to the end of the
    // file.
    EXPECT_EQ(Get(),
              "; mine\r\n[Extra]\r\nx=1\r\n[Os Melhores]\r\nScore2=007\r\nNome3=\r\nOutro=z\r\n"
              "Nome1=Anonimo\r\nScore1=0\r\nSegundos1=0\r\nCliques1=0\r\n"
              "Nome2=Anonimo\r\nSegundos2=0\r\nCliques2=0\r\n"
              "Score3=0\r\nSegundos3=0\r\nCliques3=0\r\n"
              "Nome4=Anonimo\r\nScore4=0\r\nSegundos4=0\r\nCliques4=0\r\n"
              "Nome5=Anonimo\r\nScore5=0\r\nSegundos5=0\r\nCliques5=0\r\n"
              "[SOM]\r\nACTIVO=0\r\n[Costas]\r\nActual=Malha\r\n");
}

TEST_F(Settings, ChangedRecordRoundTrips) {
    SettingsRecord record;
    record.DeckName = "Globo";
    record.SoundOn = false;
    // An empty name, a letter outside ASCII and a name holding "=" must all come back. For "a=b"
    // the line has to be split at its first "=" only.
    record.Best.BestName = {"Ana", "", "Rui Sá", "a=b", "x"};
    record.Best.BestScore = {"900", "800", "-1", "007", "0"};
    // The other four entries keep their defaults, so comparing whole arrays below also covers
    // values that nobody changed.
    record.Best.BestSeconds[4] = "61";
    record.Best.BestShots[0] = "48";
    SaveSettings(Dir(), record);
    const SettingsRecord back = LoadSettings(Dir());
    EXPECT_EQ(back.DeckName, record.DeckName);
    EXPECT_EQ(back.SoundOn, record.SoundOn);
    EXPECT_EQ(back.Best.BestName, record.Best.BestName);
    EXPECT_EQ(back.Best.BestScore, record.Best.BestScore);
    EXPECT_EQ(back.Best.BestSeconds, record.Best.BestSeconds);
    EXPECT_EQ(back.Best.BestShots, record.Best.BestShots);
}

TEST_F(Settings, AFailedSaveLeavesTheOldFileWhole) {
    const SettingsRecord old = LoadSettings(Dir());
    // The load leaves an empty file, so this save is needed to have a full one to compare with
    // after the failure.
    SaveSettings(Dir(), old);
    const std::string before = Get();
    SettingsRecord record;
    record.DeckName = "Ilha";
    record.Best.BestName[0] = "Rita";
    try {
        // Room for part of the save, not for all of it.
        const FileSizeLimit limit(60);
        // The limit lasts only as long as the try block, so it is gone again before the file is
        // read back below.
        SaveSettings(Dir(), record);
        FAIL() << "no error raised";
    } catch (const SettingsWriteError& e) {
        EXPECT_STREQ(e.what(), "Unable to write to Quelvara.ini");
    }
    EXPECT_EQ(Get(), before);
}

TEST_F(Settings, StaleTemporaryFilesOfKilledSavesAreClearedAtStart) {
    // The settings file exists beforehand, so the listing at the end differs from the files made
    // here only by what the load removes.
    Put("");
    const auto make = [&](const QString& name, int ageSeconds) {
        QFile file(Dir() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Costas]\r\n");
        file.flush();  // else the close would write, and date, it afresh
        file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                         QFileDevice::FileModificationTime);
    };
    // A leftover goes only if its name is the settings file's plus a dot and six characters, and
    // it is old enough. The second file is five seconds old and stays; "old" is too short,
    // "aB3xY9x" has seven characters, and the last belongs to another file.
    make("Quelvara.ini.aB3xY9", 3600);  // a killed save
    make("Quelvara.ini.Qr5Tz1", 5);     // another copy's save in progress
    make("Quelvara.ini.old", 3600);     // the player's own
    make("Quelvara.ini.aB3xY9x", 3600);
    make("som.mid.aB3xY9", 3600);
    LoadSettings(Dir());
    EXPECT_EQ(QDir(Dir()).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(' ').toStdString(),
              "Quelvara.ini Quelvara.ini.Qr5Tz1 Quelvara.ini.aB3xY9x Quelvara.ini.old "
              "som.mid.aB3xY9");
}

// The error text must contain the path that failed, so each caller passes the one it expects. A
// failure here ends only this helper, and the calling test goes on.
void ExpectCreateError(const QString& directory, const QString& named) {
    try {
        LoadSettings(directory);
        FAIL() << "no error raised";
    } catch (const SettingsCreateError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(named)) << e.what();
    }
}

// Failures that hold even for root, who may write anywhere.
TEST_F(Settings, FileThatCannotBeCreatedRaises) {
    // This makes the settings path an ordinary file, so no directory can be created beneath it.
    Put("");
    const QString underAFile = Path() + "/sub";
    ExpectCreateError(underAFile, underAFile);
    // A link to nowhere: there is no file to read, yet no new one may take the link's place.
    const QString linked = Dir() + "/linked";
    ASSERT_TRUE(QDir().mkpath(linked));
    ASSERT_TRUE(QFile::link(Dir() + "/nowhere/x.ini", linked + "/Quelvara.ini"));
    ExpectCreateError(linked, linked + "/Quelvara.ini");
}

// Sets an environment variable for the length of a scope and puts the earlier state back at its
// end. Nested objects undo their changes in reverse order.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    // An unset variable and an empty one both read as an empty array, so had_ decides whether to
    // restore the value or remove the variable.
    ~ScopedEnv() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }

  private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST_F(Settings, ConfigDirectoryFollowsXdgConfigHome) {
    // Stays in force for the whole test, so the fallback below lands in the temporary directory
    // and not in the real home.
    const ScopedEnv home("HOME", Dir().toUtf8());
    {
        const ScopedEnv xdg("XDG_CONFIG_HOME", (Dir() + "/xdg").toUtf8());
        EXPECT_EQ(ConfigDirectory(), Dir() + "/xdg/quelvara");
        EXPECT_TRUE(QFileInfo(Dir() + "/xdg/quelvara").isDir());
    }
    // An empty value and a relative path are both passed over in favour of .config under HOME.
    for (const QByteArray& unusable : {QByteArray(""), QByteArray("relative/dir")}) {
        const ScopedEnv xdg("XDG_CONFIG_HOME", unusable);
        EXPECT_EQ(ConfigDirectory(), Dir() + "/.config/quelvara") << unusable.data();
    }
    EXPECT_TRUE(QFileInfo(Dir() + "/.config/quelvara").isDir());
}

}  // namespace
