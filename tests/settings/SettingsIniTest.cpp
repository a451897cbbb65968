// The settings file object on real files: what it reads, and what a write leaves in the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "AnotherAccount.h"
#include "FileSizeLimit.h"
#include "SettingsIni.h"
#include "TempFolder.h"
#include "Utf16Bytes.h"

namespace {

// One lookup in one file. `before` holds the file's raw bytes, which need not be valid UTF-8,
// while `expected` is always the UTF-8 form of the value.
struct ReadCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* expected;  // the fallback is "<default>"
};

// GoogleTest finds this by the argument's type when it names a case; without it a failure would
// show the struct as a dump of bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring a second testing::Test
// base beside the one the folder fixture already has.
class SettingsIniRead : public TempFolder, public testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsIniRead, FindsTheRawValueOrTheFallback) {
    const ReadCase& c = GetParam();
    Put(c.before);
    // The file must be in place before this line, because the constructor is what reads it.
    const SettingsIni ini(Path());
    // The fallback is a text no case stores, so a key that is present but empty gives "" and
    // cannot be mistaken for a missing one.
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>").toStdString(), c.expected);
}

// In "Windows1252", byte 80 becomes the euro sign (e2 82 ac) and 81, which the code page leaves
// undefined, becomes U+0081 (c2 81). In "EncodedSurrogateIsStray" the three bytes ed a0 80 are
// read one by one as í, a no-break space and the euro sign. Only the first section of a name
// counts, even when its repeat follows straight after. When adding cases, mind that a \x escape
// swallows every hex digit after it, so a following letter from a to f needs a literal of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsIniRead,
    testing::Values(
        ReadCase{"CapitalsInFile", "[SOM]\r\nACTIVO=0\r\n", "Som", "Activo", "0"},
        ReadCase{"CapitalsAsked", "[Som]\r\nActivo=1\r\n", "SOM", "aCTIVO", "1"},
        ReadCase{"AfterFirstEquals", "[a]\r\nk=b=c\r\n", "a", "k", "b=c"},
        ReadCase{"RawBlanksAndQuotes", "[a]\r\nk= \"x\" \r\n", "a", "k", " \"x\" "},
        ReadCase{"PresentButEmpty", "[a]\r\nk=\r\n", "a", "k", ""},
        ReadCase{"MissingKey", "[a]\r\nj=1\r\n", "a", "k", "<default>"},
        ReadCase{"MissingSection", "[b]\r\nk=1\r\n", "a", "k", "<default>"},
        ReadCase{"KeyOfAnotherSection", "[a]\r\nj=1\r\n[b]\r\nk=1\r\n", "a", "k", "<default>"},
        ReadCase{"KeyBeforeAnySection", "k=1\r\n[a]\r\n", "a", "k", "<default>"},
        ReadCase{"CommentIsNoKey", "[a]\r\n;k=1\r\n", "a", "k", "<default>"},
        ReadCase{"LineFeedsOnly", "[a]\nk=v\nj=w\n", "a", "k", "v"},
        ReadCase{"NoFinalLineBreak", "[a]\r\nk=v", "a", "k", "v"},
        ReadCase{"FirstOfTwoKeys", "[a]\r\nk=1\r\nK=2\r\n", "a", "k", "1"},
        ReadCase{"EmptyFile", "", "a", "k", "<default>"},
        ReadCase{"Utf8Value", "[a]\r\nk=Jo\xc3\xa3o\r\n", "a", "k", "Jo\xc3\xa3o"},
        ReadCase{"LoneCarriageReturns", "[a]\rj=1\rk=v\r", "a", "k", "v"},
        ReadCase{"MixedLineEnds", "[b]\r\nk=1\n[a]\rj=2\r\nk=v\n", "a", "k", "v"},
        ReadCase{"ByteOrderMarkBeforeFirstSection", "\xef\xbb\xbf[a]\r\nk=v\r\n", "a", "k", "v"},
        ReadCase{"Windows1252", "[a]\r\nk=Jo\xe3o \x80\x81\r\n", "a", "k",
                 "Jo\xc3\xa3o \xe2\x82\xac\xc2\x81"},
        ReadCase{"SecondSectionOfANameIgnored", "[a]\r\nj=1\r\n[b]\r\n[A]\r\nk=2\r\n", "a", "k",
                 "<default>"},
        ReadCase{"SameSectionRepeatedStraightAfter", "[a]\r\nj=1\r\n[A]\r\nk=2\r\n", "a", "k",
                 "<default>"},
        // A byte that is not UTF-8 makes its own line read in the Windows code page, and only it.
        ReadCase{"LineBesideAStrayByte", "[a]\r\nn=Jos\xc3\xa9\r\nk=caf\xe9\r\n", "a", "n",
                 "Jos\xc3\xa9"},
        ReadCase{"LineWithAStrayByte", "[a]\r\nn=Jos\xc3\xa9\r\nk=caf\xe9\r\n", "a", "k",
                 "caf\xc3\xa9"},
        ReadCase{"KeyNameWithAStrayByte", "[a]\r\nk\xe9=1\r\nn=Jos\xc3\xa9\r\n", "a", "k\xc3\xa9",
                 "1"},
        ReadCase{"SectionNameWithAStrayByte", "[\xe9]\r\nk=1\r\nn=Jos\xc3\xa9\r\n", "\xc3\xa9", "k",
                 "1"},
        // UTF-8 has no surrogates: their encoded form is stray bytes like any other.
        ReadCase{"EncodedSurrogateIsStray", "[a]\r\nn=\xc3\xa9\r\nk=\xed\xa0\x80\r\n", "a", "k",
                 "\xc3\xad\xc2\xa0\xe2\x82\xac"}),
    [](const auto& info) { return std::string(info.param.name); });

// One write into one file. `after` is the whole file to the byte, so a change to any other line
// fails the case too.
struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

// Keeps a failure's report to the case's name, as for the read cases.
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

// Built like the read fixture: the folder brings the test base and the interface brings the
// parameter.
class SettingsIniWrite : public TempFolder, public testing::WithParamInterface<WriteCase> {};

TEST_P(SettingsIniWrite, ChangesOnlyItsOwnLine) {
    const WriteCase& c = GetParam();
    Put(c.before);
    SettingsIni ini(Path());
    ini.WriteString(c.section, c.key, QString::fromUtf8(c.value));
    // WriteString changes only the copy in memory; the file changes here.
    ini.Save();
    EXPECT_EQ(Get(), c.after);
}

// A new key goes after the last key of its section, ahead of blank lines and comments that follow.
// With a repeated section it goes into the first one, the one lookups read. A last line without a
// break gets one before anything is added after it. In a value each CR and each LF becomes one
// blank, so "x\r\ny\nz" gives two blanks and then one. "Windows1252BecomesUtf8" has no valid UTF-8
// character and is converted whole, comment included; in "StrayByteLineKept" a valid é stands
// beside the stray byte, and the stray line stays as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsIniWrite,
    testing::Values(
        WriteCase{"IntoEmptyFile", "", "a", "k", "v", "[a]\r\nk=v\r\n"},
        WriteCase{"ReplacedInPlaceKeepingTheFileSpelling", "[a]\r\nk=1\r\nj=2\r\n", "A", "K", "9",
                  "[a]\r\nk=9\r\nj=2\r\n"},
        WriteCase{"NewKeyEndsItsSection", "[a]\r\nk=1\r\n\r\n[b]\r\nx=1\r\n", "a", "n", "2",
                  "[a]\r\nk=1\r\nn=2\r\n\r\n[b]\r\nx=1\r\n"},
        WriteCase{"NewKeyInEmptySection", "[a]\r\n[b]\r\n", "a", "n", "2", "[a]\r\nn=2\r\n[b]\r\n"},
        WriteCase{"NewSectionAtEnd", "[a]\r\nk=1\r\n", "b", "x", "2",
                  "[a]\r\nk=1\r\n[b]\r\nx=2\r\n"},
        WriteCase{"UnknownLinesKept", "; note\r\n[z]\r\nq = 1\r\n\r\n[a]\r\nk=1\r\n# c\r\n", "a",
                  "k", "2", "; note\r\n[z]\r\nq = 1\r\n\r\n[a]\r\nk=2\r\n# c\r\n"},
        // Written lines end as the file's own lines do.
        WriteCase{"LineFeedFileKeepsItsLineFeeds", "[a]\nk=1\nj=2\n", "a", "j", "3",
                  "[a]\nk=1\nj=3\n"},
        WriteCase{"NewKeyInLineFeedFile", "[a]\nk=1\n[b]\n", "a", "n", "2", "[a]\nk=1\nn=2\n[b]\n"},
        WriteCase{"NewSectionInLineFeedFile", "[a]\nk=1", "b", "x", "2", "[a]\nk=1\n[b]\nx=2\n"},
        WriteCase{"NewSectionInCarriageReturnFile", "[a]\rk=1\r", "b", "x", "2",
                  "[a]\rk=1\r[b]\rx=2\r"},
        WriteCase{"LastLineWithoutBreakTakesTheFileLineEnd", "[a]\nk=1", "a", "k", "2",
                  "[a]\nk=2\n"},
        // Mixed: a replaced line keeps its own end, a new line takes the file's first.
        WriteCase{"MixedLineEndsNewKey", "[a]\nk=1\r\n[b]\r\n", "a", "n", "2",
                  "[a]\nk=1\r\nn=2\n[b]\r\n"},
        // A lone CR and the blank line's LF after it would read as one line end.
        WriteCase{"NewLineKeepsTheBlankLineAfterIt", "[a]\rk=1\n\n[b]\n", "a", "n", "2",
                  "[a]\rk=1\nn=2\r\n\n[b]\n"},
        WriteCase{"NoFinalBreakNewKey", "[a]\r\nk=1", "a", "n", "2", "[a]\r\nk=1\r\nn=2\r\n"},
        WriteCase{"NoFinalBreakNewSection", "[a]\r\nk=1", "b", "x", "1",
                  "[a]\r\nk=1\r\n[b]\r\nx=1\r\n"},
        WriteCase{"LineBreaksInValueBecomeBlanks", "[a]\r\nk=1\r\nj=2\r\n", "a", "k", "x\r\ny\nz",
                  "[a]\r\nk=x  y z\r\nj=2\r\n"},
        WriteCase{"LineBreakInKeyBecomesBlank", "", "a", "k\nj", "1", "[a]\r\nk j=1\r\n"},
        WriteCase{"Windows1252BecomesUtf8", "; Jo\xe3o\r\n[a]\r\nk=\xe7\xff\x80\r\n", "a", "j", "1",
                  "; Jo\xc3\xa3o\r\n[a]\r\nk=\xc3\xa7\xc3\xbf\xe2\x82\xac\r\nj=1\r\n"},
        WriteCase{"ByteOrderMarkKept", "\xef\xbb\xbf[a]\r\nk=1\r\n", "a", "k", "2",
                  "\xef\xbb\xbf[a]\r\nk=2\r\n"},
        WriteCase{"MixedLineEndsKept", "[z]\rq=1\n[a]\rk=1\r\nj=2\n", "a", "k", "3",
                  "[z]\rq=1\n[a]\rk=3\r\nj=2\n"},
        WriteCase{"NewKeyAfterLoneCarriageReturn", "[a]\rk=1\r[b]\r", "a", "n", "2",
                  "[a]\rk=1\rn=2\r[b]\r"},
        WriteCase{"NewKeyAfterLastRealKeyNotComment", "[a]\r\nk=1\r\n;x=2\r\n[b]\r\n", "a", "n",
                  "2", "[a]\r\nk=1\r\nn=2\r\n;x=2\r\n[b]\r\n"},
        WriteCase{"SameSectionRepeatedStraightAfter", "[a]\r\nj=1\r\n[A]\r\nk=2\r\n", "a", "k", "3",
                  "[a]\r\nj=1\r\nk=3\r\n[A]\r\nk=2\r\n"},
        // A line with a stray byte is kept as it is, and becomes UTF-8 once the game writes it.
        WriteCase{"StrayByteLineKept", "[a]\r\nn=Jos\xc3\xa9\r\nx=caf\xff\r\n", "a", "n",
                  "Jo\xc3\xa3o", "[a]\r\nn=Jo\xc3\xa3o\r\nx=caf\xff\r\n"},
        WriteCase{"StrayByteLineWrittenAsUtf8", "[a]\r\nk\xe9=1\r\nj=\xc3\xa9\r\n", "a",
                  "k\xc3\xa9", "\xc3\xa7", "[a]\r\nk\xc3\xa9=\xc3\xa7\r\nj=\xc3\xa9\r\n"},
        WriteCase{"ValidUtf8KeptWhole", "[a]\r\nk=\xf0\x9f\x98\x80 \xef\xbf\xbe\r\n", "a", "j", "1",
                  "[a]\r\nk=\xf0\x9f\x98\x80 \xef\xbf\xbe\r\nj=1\r\n"},
        WriteCase{"EmptyValue", "[a]\r\nk=1\r\n", "a", "k", "", "[a]\r\nk=\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

using SettingsIniFile = TempFolder;

// What a save puts in the file, as the next start reads it.
QString SavedAndReadBack(const QString& path, const QString& value) {
    // Opens whatever an earlier call left at this path, so a second call within one test replaces
    // the same key's value.
    SettingsIni ini(path);
    ini.WriteString("a", "k", value);
    ini.Save();
    // A new object reads the file again, so the result comes from the disk and not from the
    // writer's memory. Asking in capitals also goes through the lookup that ignores case.
    return SettingsIni(path).ReadString("A", "K", "<default>");
}

// 3000 characters go in, well past the limit, and exactly the first 2047 must come back.
TEST_F(SettingsIniFile, LongValueComesBackCutTo2047Characters) {
    const QString digits(3000, QChar(u'7'));
    EXPECT_EQ(SavedAndReadBack(Path(), digits), digits.left(2047));
    // Characters, not bytes nor UTF-16 units: accented letters and emoji are cut at the same
    // count, and never half an emoji.
    EXPECT_EQ(SavedAndReadBack(Path(), QString(3000, QChar(u'ç'))).size(), 2047);
    // This character is outside the 16-bit range: four bytes in UTF-8 and two units in a QString,
    // so the three ways of counting give different lengths.
    QString emoji;
    for (int i = 0; i < 3000; ++i) emoji += QString::fromUtf8("\xf0\x9f\x83\x8f");
    const QString back = SavedAndReadBack(Path(), emoji);
    // toUcs4 counts whole characters, where size() would give 4094 for the same text.
    EXPECT_EQ(back.toUcs4().size(), 2047);
    // 2047 characters are 4094 units. A cut at 2047 units would have ended in the middle of a
    // pair.
    EXPECT_EQ(back, emoji.left(2 * 2047));
}

// All the values go through the same key of the same file, each pass writing over the one before.
// The null QString compares equal to the empty text read back, which must not turn into the
// fallback.
TEST_F(SettingsIniFile, WhatIsWrittenReadsBackTheSame) {
    for (const QString& value : {QString(" padded "), QString("a=b"), QString("\"q\""),
                                 QString::fromUtf8("pontuação"), QString()}) {
        SettingsIni ini(Path());
        ini.WriteString("Os Melhores", "Nome1", value);
        // The new value is visible to the writing object at once, before anything is on disk.
        EXPECT_EQ(ini.ReadString("os melhores", "nome1", "<default>"), value) << "before the save";
        ini.Save();
        EXPECT_EQ(SettingsIni(Path()).ReadString("os melhores", "nome1", "<default>"), value);
    }
}

// UTF-16 can hold what is no character: a lone surrogate reads as itself, a value holding one is
// written back the same, and an odd last byte stays last, after anything added.
TEST_F(SettingsIniFile, Utf16KeepsWhatIsNoCharacter) {
    // Ends in a high surrogate with no low one after it.
    const QString lone = QString::fromUtf8("Jos\xc3\xa9 ") + QChar(0xD800);
    // A proper pair followed by a low surrogate that belongs to nothing.
    const QString low = QString::fromUtf8("\xf0\x9f\x83\x8f") + QChar(0xDC00);
    for (const bool bigEndian : {false, true}) {
        // The extra 'Z' makes the file's length odd, so its last byte is half a UTF-16 unit.
        const auto file = [&](const QString& text) { return Utf16(text, bigEndian) + 'Z'; };
        Put(file("[a]\r\nk=" + lone + "\r\nj=" + low + "\r\n").toStdString());
        SettingsIni ini(Path());
        EXPECT_EQ(ini.ReadString("a", "k", ""), lone);
        EXPECT_EQ(ini.ReadString("a", "j", ""), low);
        // Joining the two makes no new pair: the lone D800 is followed by the emoji's own high
        // surrogate, so it stays alone.
        ini.WriteString("a", "k", lone + low);
        // A new section goes at the end of the text, which is where it could land behind the odd
        // byte.
        ini.WriteString("b", "x", "1");
        ini.Save();
        EXPECT_EQ(QByteArray::fromStdString(Get()),
                  file("[a]\r\nk=" + lone + low + "\r\nj=" + low + "\r\n[b]\r\nx=1\r\n"))
            << (bigEndian ? "big-endian" : "little-endian");
    }
}

// The object works on a snapshot taken when it is built. A save writes that snapshot with its
// changes and does not merge in what others wrote meanwhile: the k=2 put on disk afterwards is
// replaced by the k=1 read at the start.
TEST_F(SettingsIniFile, TheFileIsReadOnceAndWrittenOnlyBySave) {
    Put("[a]\r\nk=1\r\n");
    SettingsIni ini(Path());
    Put("[a]\r\nk=2\r\n");
    EXPECT_EQ(ini.ReadString("a", "k", ""), "1");
    ini.WriteString("a", "j", "3");
    // The write so far is only in memory, so the other content is still on disk.
    EXPECT_EQ(Get(), "[a]\r\nk=2\r\n");
    ini.Save();
    EXPECT_EQ(Get(), "[a]\r\nk=1\r\nj=3\r\n");
}

// Neither a missing file nor one that cannot be read makes the constructor throw; lookups then
// answer with the caller's fallback.
TEST_F(SettingsIniFile, MissingOrUnreadableFileGivesFallbacks) {
    const SettingsIni missing(Path());
    EXPECT_EQ(missing.ReadString("a", "k", "d"), "d");
    EXPECT_TRUE(missing.ReadBool("a", "k", true));
    // A folder under the file's name cannot be read as a file by any account, root included, which
    // a file's mode would not ensure.
    ASSERT_TRUE(QDir(Dir()).mkdir("Quelvara.ini"));
    const SettingsIni directory(Path());
    EXPECT_EQ(directory.ReadString("a", "k", "d"), "d");
}

// A number other than zero is true, negative ones included, and "$0" counts as zero. Text that is
// no number gives the fallback: the empty value follows it both ways, and "0 " with its trailing
// blank gives true where a plain 0 would give false.
TEST_F(SettingsIniFile, TruthValues) {
    struct {
        const char* stored;
        bool fallback;
        bool expected;
    } const cases[] = {{"0", true, false},  {"1", false, true},  {"2", false, true},
                       {"-1", false, true}, {"$0", true, false}, {"", true, true},
                       {"", false, false},  {"on", true, true},  {"0 ", true, true}};
    for (const auto& c : cases) {
        Put(std::string("[Som]\r\nActivo=") + c.stored + "\r\n");
        EXPECT_EQ(SettingsIni(Path()).ReadBool("Som", "Activo", c.fallback), c.expected)
            << "'" << c.stored << "'";
    }
    SettingsIni ini(Path());
    ini.WriteBool("Som", "Activo", false);
    // Bytes() shows the content with the change already in it, though nothing has been saved.
    EXPECT_EQ(ini.Bytes(), "[Som]\r\nActivo=0\r\n");
    ini.WriteBool("Som", "Activo", true);
    EXPECT_EQ(ini.Bytes(), "[Som]\r\nActivo=1\r\n");
}

// Makes a change first so that the save has something to write. It returns void because FAIL
// returns from the function it stands in. An exception of another type is not caught here and
// fails the calling test.
void ExpectSaveFails(SettingsIni& ini) {
    ini.WriteString("a", "k", "new");
    try {
        ini.Save();
        FAIL() << "no error raised";
    } catch (const SettingsWriteError& e) {
        EXPECT_STREQ(e.what(), "Unable to write to Quelvara.ini");
    }
}

// The old file has to survive a write that breaks off partway, so the new content cannot go
// straight over it.
TEST_F(SettingsIniFile, FullDiskLeavesTheOldFileWhole) {
    // The comment line brings the file to 114 bytes, and the new content is just as long, so a
    // limit of 64 stops the save partway.
    const std::string old = "[a]\r\nk=old\r\n" + std::string(100, ';') + "\r\n";
    Put(old);
    SettingsIni ini(Path());
    ini.WriteString("a", "k", "new");
    // Overwritten only by the expected exception, so a save that wrongly succeeds shows up in the
    // comparison after the block.
    std::string error = "no error raised";
    {
        // Nothing is reported inside: the limit would swallow test output sent to a file.
        const FileSizeLimit limit(64);
        try {
            ini.Save();
        } catch (const SettingsWriteError& e) {
            error = e.what();
        }
    }
    EXPECT_EQ(error, "Unable to write to Quelvara.ini");
    EXPECT_EQ(Get(), old);
    // Hidden files are listed too, since a temporary file may have a name with a leading dot. The
    // one entry left is the settings file itself.
    EXPECT_EQ(QDir(Dir()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "temporary file left";
}

// Building the object on such a path succeeds; the error comes only with the save.
TEST_F(SettingsIniFile, PathThatIsADirectoryFailsToWrite) {
    ASSERT_TRUE(QDir(Dir()).mkdir("Quelvara.ini"));
    SettingsIni ini(Path());
    ExpectSaveFails(ini);
}

// Run by root, the save runs as an account the file's mode refuses.
TEST_F(SettingsIniFile, ReadOnlyFileFailsToWrite) {
    Put("[a]\r\nk=old\r\n");
    // Leaves the owner with reading alone. Root would pass over this mode, hence the other account
    // for the save.
    QFile::setPermissions(Path(), QFile::ReadOwner);
    // The folder is handed over as well as the file. Replacing a file by renaming another over it
    // asks for rights on the folder and not on the file, so this checks that the file's own mode
    // still counts.
    ASSERT_TRUE(GiveToUnprivileged(Dir().toStdString()) &&
                GiveToUnprivileged(Path().toStdString()));
    // The outcome comes back as text and is checked out here, with no assertion made inside the
    // function.
    const std::string said = RunUnprivileged([this]() -> std::string {
        SettingsIni ini(Path());
        ini.WriteString("a", "k", "new");
        try {
            ini.Save();
        } catch (const SettingsWriteError& e) {
            return e.what();
        }
        return "no error raised";
    });
    EXPECT_EQ(said, "Unable to write to Quelvara.ini");
    QFile::setPermissions(Path(), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(Get(), "[a]\r\nk=old\r\n");
    EXPECT_EQ(QDir(Dir()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "temporary file left";
}

// A file past the read bound (sparse, so root can make it too) is not read, and so must not be
// written: the save would replace the player's file with the few lines it knows.
TEST_F(SettingsIniFile, AFileOverTheReadBoundIsNeitherReadNorWritten) {
    // Stores 0 while the lookup below passes true as its fallback, so an answer of true proves
    // that the stored value was not used.
    Put("[Som]\r\nActivo=0\r\n");
    // One byte past the bound, and 2147483648, one more than a signed 32-bit size can hold.
    for (const qint64 size : {SettingsIni::kMaxFileBytes + 1, qint64(1) << 31}) {
        SCOPED_TRACE(size);
        // truncate lengthens the file with a hole that reads as zeros; the two lines stay at its
        // start.
        ASSERT_EQ(::truncate(QFile::encodeName(Path()).constData(), off_t(size)), 0);
        SettingsIni ini(Path());
        EXPECT_TRUE(ini.Unreadable());
        EXPECT_EQ(ini.Why(), "larger than 16 MB");
        EXPECT_TRUE(ini.ReadBool("Som", "Activo", true));
        ini.WriteBool("Som", "Activo", true);
        ExpectSaveFails(ini);
        // A save that went through would have left a file of a few bytes.
        EXPECT_EQ(QFileInfo(Path()).size(), size);
    }
    // At the bound itself the file is read.
    ASSERT_EQ(::truncate(QFile::encodeName(Path()).constData(), off_t(SettingsIni::kMaxFileBytes)),
              0);
    // The bound is inclusive: shrunk to exactly kMaxFileBytes, the same file is accepted again.
    EXPECT_FALSE(SettingsIni(Path()).Unreadable());
}

}  // namespace
