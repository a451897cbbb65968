// The start and close sequences against a real settings file in a private directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <functional>

#include "BestEntryDialog.h"
#include "BoardGrid.h"
#include "DealPairs.h"
#include "MainWindow.h"
#include "MusicPlayer.h"
#include "NativePath.h"
#include "PictureCatalogue.h"
#include "Settings.h"
#include "SettingsDoor.h"
#include "SoundDoor.h"
#include "TestInputs.h"
#include "TestSupport.h"

namespace {

class StartCloseTest : public ::testing::Test {
  protected:
    void SetUp() override { qputenv("XDG_CONFIG_HOME", config.path().toUtf8()); }

    QString Dir() const { return config.filePath(QStringLiteral("quelvara")); }
    QString IniPath() const { return Dir() + QStringLiteral("/Quelvara.ini"); }
    void WriteIni(const QByteArray& text) {
        QDir().mkpath(Dir());
        QFile file(IniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QByteArray ReadIni() const {
        QFile file(IniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static bool Checked(const MainWindow& form, const char* name) {
        return form.findChild<QAction*>(QLatin1String(name))->isChecked();
    }

    QTemporaryDir config;
};

}  // namespace

TEST_F(StartCloseTest, FirstStartShowsMalhaWithSoundOnAndCloseWritesTheSettings) {
    MainWindow form(ScriptedRandom::InOrderSource(), SilentMusic());
    EXPECT_TRUE(QFile::exists(IniPath()));
    EXPECT_EQ(form.BackBitmapName(), QStringLiteral("DECK1"));
    EXPECT_TRUE(Checked(form, "Malha"));
    EXPECT_TRUE(Checked(form, "Sound1"));
    EXPECT_TRUE(Checked(form, "One1"));
    EXPECT_EQ(ReadIni(), QByteArray());  // nothing is written before the close
    const QImage firstCell = form.findChild<QWidget*>(QStringLiteral("DrawGrid1"))
                                 ->grab(QRect(0, 0, 48, 48))
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(
        firstCell,
        PictureCatalogue::Lookup(QStringLiteral("DECK1")).convertToFormat(QImage::Format_RGB32));

    form.show();
    form.findChild<QAction*>(QStringLiteral("Quadricula"))->trigger();
    form.findChild<QAction*>(QStringLiteral("Sound1"))->trigger();
    form.findChild<QAction*>(QStringLiteral("Exit1"))->trigger();
    EXPECT_FALSE(form.isVisible());
    const QByteArray ini = ReadIni();
    EXPECT_TRUE(ini.contains("[Costas]\r\nActual=Quadricula\r\n")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Activo=0")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Nome1=Anonimo")) << ini.toStdString();
}

TEST_F(StartCloseTest, StoredBackNameSelectsExactlyAndIsWrittenBackAsChosen) {
    const struct {
        const char* stored;
        const char* item;
        const char* picture;
    } cases[] = {
        {"Ilha", "Ilha", "DECK2"},
        {"Xadrez", "Xadrez", "DECK6"},
        {"Smile", "Smile", "DECK4"},
        {"Globo", "Globo", "DECK5"},
        {"malha", "Globo", "DECK5"},
        {"", "Globo", "DECK5"},
        {"Quadricula", "Quadricula", "DECK3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteIni(QByteArray("[Costas]\r\nActual=") + c.stored + "\r\n[Som]\r\nActivo=0\r\n");
        MainWindow form(ScriptedRandom::InOrderSource(), SilentMusic());
        EXPECT_EQ(form.BackBitmapName(), QLatin1String(c.picture));
        EXPECT_TRUE(Checked(form, c.item));
        EXPECT_FALSE(Checked(form, "Sound1"));
        form.close();
        EXPECT_TRUE(ReadIni().contains(QByteArray("Actual=") + c.item + "\r\n"));
    }
}

TEST_F(StartCloseTest, ClosingTwiceRunsTheCloseSequenceOnce) {
    MainWindow form(ScriptedRandom::InOrderSource(), SilentMusic());
    form.show();
    form.close();
    QFile::remove(IniPath());
    form.show();
    form.close();
    EXPECT_FALSE(QFile::exists(IniPath()));
}

TEST_F(StartCloseTest, UnreadableSettingsAreReportedAndTheStartGoesOnWithDefaults) {
    // A file where the settings directory should be: nothing can be created there.
    QFile blocker(Dir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // The settings and then the tune file both fail to be made: two boxes, then the game.
    QStringList shown;
    const auto answer = [&](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        shown.append(box->text());
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Quelvara"));
        box->button(QMessageBox::Ok)->click();
    };
    ModalBoxes boxes;
    boxes.Next(answer).Next(answer);
    MainWindow form(ScriptedRandom::InOrderSource(), SilentMusic());
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].endsWith(QLatin1Char('.')));
    EXPECT_EQ(shown[1], QStringLiteral("Cannot create file %1/som.mid.").arg(Dir()));
    EXPECT_FALSE(form.Sound().Player().IsOpen());
    EXPECT_EQ(form.BackBitmapName(), QStringLiteral("DECK1"));
    EXPECT_TRUE(Checked(form, "Sound1"));
    EXPECT_EQ(form.Engine().State().Cards[0][0], 1);  // the first game is dealt all the same
}

// The close writes the settings before it closes the tune: the box of a failed save comes up
// with the tune still playing behind it, as behind any box of the game.
TEST_F(StartCloseTest, AFailedSaveIsReportedAndTheWindowStillCloses) {
    MainWindow form(ScriptedRandom::InOrderSource(), SilentMusic());
    form.show();
    WaitForMusicOpen(form);  // before the tune file goes with the directory
    const MusicPlayer& tune = form.Sound().Player();
    ASSERT_TRUE(tune.IsOpen() && !tune.IsStopped()) << "the tune is not playing";
    // Take the directory away and put a file in its place.
    ASSERT_TRUE(QDir(Dir()).removeRecursively());
    QFile blocker(Dir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    bool reported = false;
    ModalBoxes boxes;
    bool tuneUnderTheBox = false;
    boxes.Next([&](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        reported = box && box->icon() == QMessageBox::Critical;
        tuneUnderTheBox = tune.IsOpen() && !tune.IsStopped();
        if (box) box->button(QMessageBox::Ok)->click();
    });
    form.close();
    EXPECT_TRUE(reported);
    EXPECT_TRUE(tuneUnderTheBox) << "the tune was closed before the settings were written";
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(tune.IsOpen());
}

namespace {

// Builds the file bytes by hand: the mark FF FE, then each unit with its low byte first. 'J'
// becomes 4A 00 and 'ã' becomes E3 00.
QByteArray Utf16LE(const QString& text) {
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

// A complete file in the order and with the line ends that a save uses, so that a close with
// nothing changed can be compared with it byte by byte.
QString BestTableText() {
    return QString::fromUtf8(
        "[Costas]\r\nActual=Ilha\r\n[Os Melhores]\r\n"
        "Nome1=João\r\nScore1=900\r\nSegundos1=100\r\nCliques1=50\r\n"
        "Nome2=Inês Gonçalves\r\nScore2=800\r\nSegundos2=110\r\nCliques2=51\r\n"
        "Nome3=Zé Araújo\r\nScore3=700\r\nSegundos3=120\r\nCliques3=52\r\n"
        "Nome4=Ana Sá\r\nScore4=600\r\nSegundos4=130\r\nCliques4=53\r\n"
        "Nome5=Rúben\r\nScore5=500\r\nSegundos5=140\r\nCliques5=54\r\n"
        "[Som]\r\nActivo=0\r\n");
}

}  // namespace

// Files brought from Windows: the table shows in the best-players dialog as stored, and a close
// changes no name and adds no second copy of any section.
TEST_F(StartCloseTest, ATableFromAnotherSystemShowsWholeAndSurvivesAClose) {
    const QString text = BestTableText();
    const struct {
        const char* name;
        QByteArray bytes;
        QByteArray afterClose;
    } cases[] = {
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + text.toUtf8(),
         "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16", Utf16LE(text), Utf16LE(text)},
        {"Windows-1252", text.toLatin1(), text.toUtf8()},
    };
    const QStringList names = {QString::fromUtf8("João"), QString::fromUtf8("Inês Gonçalves"),
                               QString::fromUtf8("Zé Araújo"), QString::fromUtf8("Ana Sá"),
                               QString::fromUtf8("Rúben")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni(c.bytes);
        MainWindow form(ScriptedRandom::InOrderSource(), SilentMusic());
        form.CreateDialogs();
        form.show();
        EXPECT_EQ(form.BackBitmapName(), QStringLiteral("DECK2"));
        QStringList shown;
        ModalBoxes boxes;
        boxes.Next([&shown](QWidget& modal) {
            for (int rank = 1; rank <= 5; ++rank)
                shown.append(modal.findChild<QLabel*>(QStringLiteral("n%1").arg(rank))->text());
            QTest::mouseClick(modal.findChild<FlatButton*>(), Qt::LeftButton);
        });
        form.findChild<QAction*>(QStringLiteral("BestPlayers1"))->trigger();
        EXPECT_EQ(shown, names);
        form.close();
        EXPECT_EQ(ReadIni(), c.afterClose);
    }
}

// Whatever stands at the settings path that cannot be read: the start says so and why, the game
// goes on with every default, and the close says it could not write and leaves it as it was.
TEST_F(StartCloseTest, ASettingsFileThatCannotBeReadIsToldAtStartAndNeverWritten) {
    const QByteArray ini = QFile::encodeName(IniPath());
    const QByteArray device = QFile::encodeName(config.filePath("zero"));
    struct Stranger {
        const char* name;
        std::function<bool()> make;
        const char* why;
    };
    const Stranger strangers[] = {
        {"named pipe", [&] { return ::mkfifo(ini, 0600) == 0; }, "a named pipe, not a file"},
        {"link to a device",
         [&] {
             return ::mknod(device, S_IFCHR | 0666, makedev(1, 5)) == 0 &&
                    ::symlink(device, ini) == 0;
         },
         "a device, not a file"},
        {"folder", [&] { return ::mkdir(ini, 0700) == 0; }, "a directory, not a file"},
        // Sparse: past the bound without a byte on disk, so root can make it too.
        {"file of 2 GB",
         [&] { return ::truncate((WriteIni("[Som]\r\nActivo=0\r\n"), ini), 2LL << 30) == 0; },
         "larger than 16 MB"},
    };
    for (const Stranger& stranger : strangers) {
        SCOPED_TRACE(stranger.name);
        QDir(Dir()).removeRecursively();
        QDir().mkpath(Dir());
        ::unlink(device);
        if (!stranger.make()) {
            testkit::Note(std::string("not run: ") + stranger.name, "cannot be made here");
            continue;
        }
        struct stat before {};
        ASSERT_EQ(::lstat(ini, &before), 0);

        QStringList reported;
        const auto answer = [&reported](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            ASSERT_NE(box, nullptr);
            reported << box->text();
            box->button(QMessageBox::Ok)->click();
        };
        ModalBoxes boxes;
        boxes.Next(answer);
        // A start that read a pipe or a device would wait for it for ever: the test's time-out.
        MainWindow form(ScriptedRandom::InOrderSource(), SilentMusic());
        EXPECT_EQ(reported, QStringList{QStringLiteral("Unable to read %1: %2.")
                                            .arg(IniPath(), QLatin1String(stranger.why))});
        EXPECT_EQ(form.BackBitmapName(), QStringLiteral("DECK1"));
        EXPECT_TRUE(Checked(form, "Sound1"));
        form.show();
        WaitForMusicOpen(form);

        reported.clear();
        boxes.Next(answer);
        form.close();
        EXPECT_EQ(reported, QStringList{QStringLiteral("Unable to write to Quelvara.ini.")});
        struct stat after {};
        ASSERT_EQ(::lstat(ini, &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
    }
}

// Another copy of the game closes while this one runs: this one's close keeps what the other
// stored (its row, its back, its sound switch) and ranks its own new result in beside it, whether
// it was entered here as a new record or among the five.
class SharedFileTest : public StartCloseTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SharedFileTest, ACloseKeepsWhatAnotherCopySavedAndRanksThisRunsResultBesideIt) {
    SettingsRecord started;
    started.Best.BestScore[0] = QLatin1String(GetParam());
    QDir().mkpath(Dir());
    SaveSettings(NativePath(Dir()), started);
    MainWindow form(ScriptedRandom::InOrderSource(), SilentMusic());
    form.CreateDialogs();
    form.show();
    WaitForMusicOpen(form);

    SettingsRecord other;  // as the other copy's close leaves the file
    other.DeckName = QStringLiteral("Xadrez");
    other.SoundOn = false;
    const char* names[] = {"Alice", "Bia", "Caio", "Duda", "Eva"};
    const char* scores[] = {"2000000001", "3", "2", "1", "1"};
    for (int i = 0; i < BestTable::kRanks; ++i) {
        other.Best.BestName[i] = QLatin1String(names[i]);
        other.Best.BestScore[i] = QLatin1String(scores[i]);
    }
    SaveSettings(NativePath(Dir()), other);

    const QString entry =
        QLatin1String(QByteArray(GetParam()) == "0" ? "TWWInsForm" : "TBPInsForm");
    const QStringList answered = PlayToTheEnd(form);
    ASSERT_TRUE(answered.contains(entry)) << answered.join(' ').toStdString();
    const int score = form.Engine().State().Score;
    ASSERT_GT(score, 3);
    form.close();

    const QByteArray text = ReadIni();
    EXPECT_TRUE(text.contains("Actual=Xadrez\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Activo=0\r\n")) << text.toStdString();
    const QByteArray expected =
        "Nome1=Alice\r\nScore1=2000000001\r\nSegundos1=0\r\nCliques1=0\r\n"
        "Nome2=Anonimo\r\nScore2=" +
        QByteArray::number(score) +
        "\r\nSegundos2=" + QByteArray::number(form.Engine().State().Seconds) +
        "\r\nCliques2=48\r\nNome3=Bia\r\nScore3=3\r\n";
    EXPECT_TRUE(text.contains(expected)) << text.toStdString();
    EXPECT_TRUE(text.contains("Nome5=Duda\r\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("Eva")) << text.toStdString();
}

// A best score of 0 is beaten (the new-record dialog); a huge one is not (the top-five dialog).
INSTANTIATE_TEST_SUITE_P(BothEntryDialogs, SharedFileTest, ::testing::Values("0", "2000000000"));

// The save a logout asks for, with a new record's name box open: the name typed so far is in the
// file that save writes, not entered after it.
TEST_F(StartCloseTest, ALogoutSaveWritesTheNameTypedInAnOpenEntry) {
    MainWindow form(ScriptedRandom::InOrderSource(), SilentMusic());
    form.CreateDialogs();
    form.show();
    WaitForMusicOpen(form);
    QByteArray saved;
    const QStringList answered = PlayToTheEnd(form, [&](QWidget& modal) {
        if (auto* entry = qobject_cast<BestEntryDialog*>(&modal)) {
            entry->NameEdit->setText(QStringLiteral("Zelda"));
            form.SaveSettingsPolitely();
            saved = ReadIni();
            if (entry->isVisible()) entry->reject();
        } else {
            ModalBoxes::FirstButton(modal);
        }
    });
    ASSERT_TRUE(answered.contains(QStringLiteral("TWWInsForm")))
        << answered.join(' ').toStdString();
    EXPECT_TRUE(saved.contains("Nome1=Zelda\r\n")) << saved.toStdString();
}

// A run that changed nothing leaves what another copy stored since: what this run read at its
// start is what its values are compared with, not the defaults.
TEST_F(StartCloseTest, ACloseThatChangedNothingKeepsWhatAnotherCopyStored) {
    SettingsRecord first;
    first.DeckName = QStringLiteral("Xadrez");
    first.SoundOn = false;
    WriteIni("");
    SaveSettings(NativePath(Dir()), first);
    SettingsDoor link;
    link.Load();

    SettingsRecord other = first;
    other.DeckName = QStringLiteral("Ilha");
    other.SoundOn = true;
    SaveSettings(NativePath(Dir()), other);
    link.Save();

    const SettingsRecord stored = LoadSettings(NativePath(Dir()));
    EXPECT_EQ(stored.DeckName, QStringLiteral("Ilha"));
    EXPECT_TRUE(stored.SoundOn);
}

// A save before a logout and the close after it: a result is entered into the file once, and
// what another copy stored between the two is kept.
TEST_F(StartCloseTest, EachResultIsEnteredOnceAcrossSeveralSaves) {
    SettingsDoor link;
    link.Load();
    const EnteredRow bruno{1, QStringLiteral("Bruno"), BestResult{500, 1, 2}};
    InsertBestRow(link.Record().Best, bruno.Rank, bruno.Name, bruno.Result);
    link.NoteEntered(bruno);
    link.Save();

    SettingsRecord other = LoadSettings(NativePath(Dir()));
    InsertBestRow(other.Best, 1, QStringLiteral("Alice"), BestResult{900, 1, 1});
    SaveSettings(NativePath(Dir()), other);
    link.Save();

    const SettingsRecord stored = LoadSettings(NativePath(Dir()));
    const std::array<QString, 5> names{"Alice", "Bruno", "Anonimo", "Anonimo", "Anonimo"};
    EXPECT_EQ(stored.Best.BestName, names);
    EXPECT_EQ(link.Record().Best, stored.Best) << "the table shown is the one stored";
}
