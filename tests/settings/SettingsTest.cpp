// Loading and saving the whole settings record through a real file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <ctime>
#include <functional>
#include <map>

#include "ConfigDirectory.h"
#include "FileSizeLimit.h"
#include "Settings.h"
#include "SettingsIni.h"
#include "TempFolder.h"

namespace {

// Exercises loading and saving of the settings record against a real file in a temporary folder. A
// test usually puts raw bytes in place, loads them into a SettingsRecord, perhaps saves that
// record, then checks the fields or the exact bytes left on disk. Others check what surrounds that
// path: a save that runs out of room, neighbouring files and leftover temporaries, links that lead
// to no file, and the folder ConfigDirectory picks from the environment. The text here is the
// whole file that saving a default record into an empty one must produce, byte for byte.
const std::string kFreshFile =
    "[Costas]\r\nActual=Malha\r\n[Os Melhores]\r\n"
    "Nome1=Anonimo\r\nScore1=0\r\nSegundos1=0\r\nCliques1=0\r\n"
    "Nome2=Anonimo\r\nScore2=0\r\nSegundos2=0\r\nCliques2=0\r\n"
    "Nome3=Anonimo\r\nScore3=0\r\nSegundos3=0\r\nCliques3=0\r\n"
    "Nome4=Anonimo\r\nScore4=0\r\nSegundos4=0\r\nCliques4=0\r\n"
    "Nome5=Anonimo\r\nScore5=0\r\nSegundos5=0\r\nCliques5=0\r\n"
    "[Som]\r\nActivo=1\r\n";

using Settings = TempFolder;

TEST_F(Settings, FirstRunCreatesAnEmptyFileAndSaveFillsIt) {
    const SettingsRecord record = LoadSettings(Dir());
    ASSERT_TRUE(QFileInfo::exists(Path()));
    // Checked before the save: loading creates the file but writes no defaults into it, so the
    // values below come from the record alone.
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
    // Neither "a" nor "b" exists yet, so the load has to make both levels.
    const QString nested = Dir() + "/a/b";
    LoadSettings(nested);
    EXPECT_TRUE(QFileInfo::exists(nested + "/Quelvara.ini"));
}

TEST_F(Settings, ValuesAreKeptAsRead) {
    // Section and key names match in any case, as [costas] and ACTIVO show, while values keep
    // theirs. Ranks count from 1 in the file and from 0 in the record, so Score2 lands in
    // BestScore[1].
    Put("[costas]\r\nActual=malha\r\n[Os Melhores]\r\nScore2=007\r\nNome3=\r\n"
        "Segundos4=x\r\n[SOM]\r\nACTIVO=0\r\n");
    const SettingsRecord record = LoadSettings(Dir());
    EXPECT_EQ(record.DeckName, "malha");
    EXPECT_EQ(record.Best.BestScore[1], "007");
    // A key present with nothing after the equals sign gives an empty name; only an absent key,
    // like Nome5 below, falls back to the default.
    EXPECT_EQ(record.Best.BestName[2], "");
    EXPECT_EQ(record.Best.BestSeconds[3], "x");
    EXPECT_EQ(record.Best.BestName[4], "Anonimo");
    EXPECT_FALSE(record.SoundOn);
}

TEST_F(Settings, SoundSwitch) {
    // Only a stored "0" turns the sound off. Empty, negative and non-numeric values all leave it
    // on.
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
    // Existing lines keep their place and spelling, and absent keys go at the end of their own
    // section in rank order. Score2 and Nome3 are already there, so the added lines skip them:
    // rank 2 gains only Nome2, Segundos2 and Cliques2. [SOM] is reused as spelled, and the absent
    // [Costas] section comes last.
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
    // These names try an empty value, a non-ASCII letter and an equals sign inside the value:
    // "Nome4=a=b" must split at its first equals sign to come back as "a=b".
    record.Best.BestName = {"Ana", "", "Rui Sá", "a=b", "x"};
    record.Best.BestScore = {"900", "800", "-1", "007", "0"};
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
    SaveSettings(Dir(), old);
    const std::string before = Get();
    SettingsRecord record;
    record.DeckName = "Ilha";
    record.Best.BestName[0] = "Rita";
    // The limit lives inside the try block, so unwinding restores the process's old limit before
    // the handler and the final read run. The new content reaches 60 bytes at the end of its
    // Score1 line: 23 for [Costas] and its key, 15 for the [Os Melhores] heading, 12 for
    // Nome1=Rita and 10 for Score1=0.
    try {
        // Room for part of the save, not for all of it.
        const FileSizeLimit limit(60);
        SaveSettings(Dir(), record);
        FAIL() << "no error raised";
    } catch (const SettingsWriteError& e) {
        EXPECT_STREQ(e.what(), "Unable to write to Quelvara.ini");
    }
    EXPECT_EQ(Get(), before);
}

// A file as it stands on disk: its bytes and when it was last changed, to the nanosecond.
struct Snapshot {
    QByteArray bytes;
    qint64 seconds = 0;
    qint64 nanoseconds = 0;
    // Compares the bytes and both parts of the time, so a file rewritten with the same content
    // still differs if its date moved.
    bool operator==(const Snapshot&) const = default;
};

// Opening follows a link, but lstat dates the link itself. A file that can't be opened or examined
// gives a marker in place of its bytes.
Snapshot Take(const QString& path) {
    QFile file(path);
    struct stat info {};
    if (!file.open(QIODevice::ReadOnly) || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {"<missing>", 0, 0};
    return {file.readAll(), info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

void PutAged(const QString& path, const QByteArray& bytes, int ageSeconds) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing comes before the dating, since a buffered write flushed later would set the
    // modification time to now again.
    file.close();
    const timespec then{::time(nullptr) - ageSeconds, 0};
    const timespec times[2] = {then, then};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// The player's files beside the settings, however close their names come to a temporary of
// ours, outlive a start and a close with every byte and their dates; the program's own leftovers
// go once stale, and another copy's save in progress stays.
TEST_F(Settings, OnlyItsOwnStaleTemporariesGoAtStart) {
    Put("[Som]\r\nActivo=0\r\n");
    // Near misses of the temporary's pattern, which is a leading dot, "Quelvara.ini.quelvara-tmp."
    // and six characters. The last two entries fail it by one detail each: no leading dot, and a
    // seventh character.
    const QStringList players = {"Quelvara.ini.backup",
                                 "Quelvara.ini.bak001",
                                 "Quelvara.ini.aB3xY9",
                                 "Quelvara.ini.old",
                                 "Quelvara.ini~",
                                 ".Quelvara.ini.swp",
                                 "som.mid.123456",
                                 "som.mid.aB3xY9",
                                 "Quelvara.ini.quelvara-tmp.aB3xY9",
                                 ".Quelvara.ini.quelvara-tmp.aB3xY9x"};
    std::map<QString, Snapshot> before;
    for (const QString& name : players) {
        // Two hours is older than the stale temporary removed below, so age can't be what spares
        // these files.
        PutAged(dir.filePath(name), "mine: " + name.toUtf8(), 7200);
        before[name] = Take(dir.filePath(name));
    }
    PutAged(dir.filePath(".Quelvara.ini.quelvara-tmp.aB3xY9"), "[Costas]\r\n", 3600);  // killed
    PutAged(dir.filePath(".Quelvara.ini.quelvara-tmp.Qr5Tz1"), "[Costas]\r\n", 5);  // in progress

    // The load stands for the program's start and the save for its close.
    SaveSettings(Dir(), LoadSettings(Dir()));

    for (const QString& name : players)
        EXPECT_EQ(Take(dir.filePath(name)), before[name]) << name.toStdString() << " was changed";
    // The hour-old temporary is absent from this list and the five-second-old one is in it.
    // Comparing the whole listing also catches any temporary the save itself might leave.
    QStringList expected = players;
    expected << "Quelvara.ini"
             << ".Quelvara.ini.quelvara-tmp.Qr5Tz1";
    expected.sort();
    // Hidden is needed to list the names that start with a dot. Both lists are then sorted the
    // same way, so the listing's own order doesn't matter.
    QStringList left = QDir(Dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                             QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left.join(' ').toStdString(), expected.join(' ').toStdString());
}

// A link at the settings path that leads to no file is named for what it is.
TEST_F(Settings, ALinkThatLeadsNowhereIsReportedForWhatItIs) {
    // A regular file, so that "plain/x.ini" fails because a parent isn't a directory, where
    // "nowhere/x.ini" fails because the parent is absent. Both get the same wording.
    PutAged(dir.filePath("plain"), "", 0);
    const std::pair<std::function<bool()>, const char*> cases[] = {
        {[&] { return QFile::link(Dir() + "/nowhere/x.ini", Path()); }, "a link to nothing"},
        {[&] { return QFile::link(Dir() + "/plain/x.ini", Path()); }, "a link to nothing"},
        {[&] { return QFile::link(Path(), Path()); }, "a loop of links"},
        {[&] {
             return QFile::link(Dir() + "/other", Path()) && QFile::link(Path(), Dir() + "/other");
         },
         "a loop of links"},
    };
    for (const auto& [make, what] : cases) {
        // Clears the previous case's links, as a new link can't be made where one already stands.
        // On the first round there is nothing to remove, and the result is ignored.
        QFile::remove(Path());
        QFile::remove(Dir() + "/other");
        ASSERT_TRUE(make()) << what;
        try {
            LoadSettings(Dir());
            ADD_FAILURE() << "no error raised for " << what;
        } catch (const SettingsCreateError& e) {
            EXPECT_EQ(std::string(e.what()),
                      QStringLiteral("Unable to create %1: %2").arg(Path(), what).toStdString());
        }
    }
}

// Requires the load to fail with a creation error whose message contains the given path.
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
    // Makes the settings path a regular file, so no directory can be made beneath it.
    Put("");
    const QString underAFile = Path() + "/sub";
    ExpectCreateError(underAFile, underAFile);
    // A link to nowhere: there is no file to read, yet no new one may take the link's place.
    const QString linked = Dir() + "/linked";
    ASSERT_TRUE(QDir().mkpath(linked));
    ASSERT_TRUE(QFile::link(Dir() + "/nowhere/x.ini", linked + "/Quelvara.ini"));
    ExpectCreateError(linked, linked + "/Quelvara.ini");
}

// Sets an environment variable for one scope and puts back its former state at the end. The name
// is kept as a pointer, so it must outlive the object, as the literals used here do.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }

  private:
    const char* name_;
    // Kept apart from the old value because qgetenv returns an empty array both for an unset
    // variable and for an empty one.
    bool had_;
    QByteArray old_;
};

TEST_F(Settings, ConfigDirectoryFollowsXdgConfigHome) {
    // Points the fallback into the temporary folder, so the test doesn't touch the real home.
    const ScopedEnv home("HOME", Dir().toUtf8());
    {
        const ScopedEnv xdg("XDG_CONFIG_HOME", (Dir() + "/xdg").toUtf8());
        EXPECT_EQ(ConfigDirectory(), Dir() + "/xdg/quelvara");
        EXPECT_TRUE(QFileInfo(Dir() + "/xdg/quelvara").isDir());
    }
    // An empty or relative XDG_CONFIG_HOME is ignored, and the folder falls back to .config under
    // HOME.
    for (const QByteArray& unusable : {QByteArray(""), QByteArray("relative/dir")}) {
        const ScopedEnv xdg("XDG_CONFIG_HOME", unusable);
        EXPECT_EQ(ConfigDirectory(), Dir() + "/.config/quelvara") << unusable.data();
    }
    EXPECT_TRUE(QFileInfo(Dir() + "/.config/quelvara").isDir());
}

// A folder named under a Latin-1 locale ("jo\xe3o") is that folder, not one named with a mark
// in its place: the file the player kept there is read.
TEST_F(Settings, AConfigFolderNamedInAnotherEncodingIsStillTheFolder) {
    // The byte \xe3 followed by "o" is not valid UTF-8, so the path is built and used as raw
    // bytes; a trip through QString could replace that byte.
    const QByteArray home = QFile::encodeName(Dir()) + "/jo\xe3o";
    ASSERT_EQ(::mkdir(home.constData(), 0700), 0);
    for (const bool viaHome : {false, true}) {
        SCOPED_TRACE(viaHome ? "HOME" : "XDG_CONFIG_HOME");
        // An empty value in the second round sends the lookup to HOME. In the first, HOME is set
        // as well, but the XDG folder wins.
        const ScopedEnv xdg("XDG_CONFIG_HOME", viaHome ? QByteArray() : home + "/xdg");
        const ScopedEnv homeVariable("HOME", home);
        const QByteArray folder = home + (viaHome ? "/.config/quelvara" : "/xdg/quelvara");
        // This call also makes the folder, which the open below relies on: O_CREAT creates the
        // file but not its parent directories.
        EXPECT_EQ(ConfigDirectory().Bytes(), folder);
        const QByteArray file = folder + "/Quelvara.ini";
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "[Costas]\r\nActual=Ilha\r\n", 24), 24);
        ::close(fd);
        EXPECT_EQ(LoadSettings(ConfigDirectory()).DeckName, "Ilha");
    }
}

}  // namespace
