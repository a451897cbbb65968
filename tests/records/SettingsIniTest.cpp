// The settings file object on real files: what it reads, and what a write leaves in the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>

#include "SettingsIni.h"
#include "TempSettings.h"

namespace {

struct ReadCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    // A value present but empty must give "", which differs from the fallback, so the two cases
    // can be told apart.
    const char* expected;  // the fallback is "<default>"
};

class SettingsIniRead : public TempSettings, public testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsIniRead, FindsTheRawValueOrTheFallback) {
    const ReadCase& c = GetParam();
    // The file is written before the object is made, so that its content is there however early
    // the object reads it.
    Put(c.before);
    const SettingsIni ini(Path());
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>").toStdString(), c.expected);
}

// Sections and keys match whatever their capitals, so "k" and "K" are the same key and the first
// one wins. The value is all that follows the first "=", with blanks and quotes kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsIniRead,
    testing::Values(ReadCase{"CapitalsInFile", "[SOM]\r\nACTIVO=0\r\n", "Som", "Activo", "0"},
                    ReadCase{"CapitalsAsked", "[Som]\r\nActivo=1\r\n", "SOM", "aCTIVO", "1"},
                    ReadCase{"AfterFirstEquals", "[a]\r\nk=b=c\r\n", "a", "k", "b=c"},
                    ReadCase{"RawBlanksAndQuotes", "[a]\r\nk= \"x\" \r\n", "a", "k", " \"x\" "},
                    ReadCase{"PresentButEmpty", "[a]\r\nk=\r\n", "a", "k", ""},
                    ReadCase{"MissingKey", "[a]\r\nj=1\r\n", "a", "k", "<default>"},
                    ReadCase{"MissingSection", "[b]\r\nk=1\r\n", "a", "k", "<default>"},
                    ReadCase{"KeyOfAnotherSection", "[a]\r\nj=1\r\n[b]\r\nk=1\r\n", "a", "k",
                             "<default>"},
                    ReadCase{"KeyBeforeAnySection", "k=1\r\n[a]\r\n", "a", "k", "<default>"},
                    ReadCase{"CommentIsNoKey", "[a]\r\n;k=1\r\n", "a", "k", "<default>"},
                    ReadCase{"LineFeedsOnly", "[a]\nk=v\nj=w\n", "a", "k", "v"},
                    ReadCase{"NoFinalLineBreak", "[a]\r\nk=v", "a", "k", "v"},
                    ReadCase{"FirstOfTwoKeys", "[a]\r\nk=1\r\nK=2\r\n", "a", "k", "1"},
                    ReadCase{"EmptyFile", "", "a", "k", "<default>"},
                    ReadCase{"Utf8Value", "[a]\r\nk=Jo\xc3\xa3o\r\n", "a", "k", "Jo\xc3\xa3o"}),
    [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    // The whole file expected afterwards, byte for byte, line ends included.
    std::string after;
};

class SettingsIniWrite : public TempSettings, public testing::WithParamInterface<WriteCase> {};

TEST_P(SettingsIniWrite, ChangesOnlyItsOwnLine) {
    const WriteCase& c = GetParam();
    Put(c.before);
    SettingsIni ini(Path());
    ini.WriteString(c.section, c.key, QString::fromUtf8(c.value));
    // The file is read while the object still exists, so WriteString must have stored the change
    // before it returned.
    EXPECT_EQ(Get(), c.after);
}

// A replaced line takes the key's spelling from the call and ends in CR LF, while all other lines
// keep their bytes. A new key goes before the blank line that closes its section. In a value, CR
// and LF each become one blank, so "x\r\ny\nz" is stored as "x  y z".
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsIniWrite,
    testing::Values(
        WriteCase{"IntoEmptyFile", "", "a", "k", "v", "[a]\r\nk=v\r\n"},
        WriteCase{"ReplacedInPlace", "[a]\r\nk=1\r\nj=2\r\n", "A", "K", "9",
                  "[a]\r\nK=9\r\nj=2\r\n"},
        WriteCase{"NewKeyEndsItsSection", "[a]\r\nk=1\r\n\r\n[b]\r\nx=1\r\n", "a", "n", "2",
                  "[a]\r\nk=1\r\nn=2\r\n\r\n[b]\r\nx=1\r\n"},
        WriteCase{"NewKeyInEmptySection", "[a]\r\n[b]\r\n", "a", "n", "2", "[a]\r\nn=2\r\n[b]\r\n"},
        WriteCase{"NewSectionAtEnd", "[a]\r\nk=1\r\n", "b", "x", "2",
                  "[a]\r\nk=1\r\n[b]\r\nx=2\r\n"},
        WriteCase{"UnknownLinesKept", "; note\r\n[z]\r\nq = 1\r\n\r\n[a]\r\nk=1\r\n# c\r\n", "a",
                  "k", "2", "; note\r\n[z]\r\nq = 1\r\n\r\n[a]\r\nk=2\r\n# c\r\n"},
        WriteCase{"LineFeedFileKeepsItsOtherLines", "[a]\nk=1\nj=2\n", "a", "j", "3",
                  "[a]\nk=1\nj=3\r\n"},
        WriteCase{"NoFinalBreakNewKey", "[a]\r\nk=1", "a", "n", "2", "[a]\r\nk=1\r\nn=2\r\n"},
        WriteCase{"NoFinalBreakNewSection", "[a]\r\nk=1", "b", "x", "1",
                  "[a]\r\nk=1\r\n[b]\r\nx=1\r\n"},
        WriteCase{"LineBreaksInValueBecomeBlanks", "[a]\r\nk=1\r\nj=2\r\n", "a", "k", "x\r\ny\nz",
                  "[a]\r\nk=x  y z\r\nj=2\r\n"},
        WriteCase{"LineBreakInKeyBecomesBlank", "", "a", "k\nj", "1", "[a]\r\nk j=1\r\n"},
        WriteCase{"ForeignBytesKept", "[a]\r\nk=\xe7\xff\r\n", "a", "j", "1",
                  "[a]\r\nk=\xe7\xff\r\nj=1\r\n"},
        WriteCase{"EmptyValue", "[a]\r\nk=1\r\n", "a", "k", "", "[a]\r\nk=\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

using SettingsIniFile = TempSettings;

TEST_F(SettingsIniFile, LongValueComesBackCutTo2047Characters) {
    const QString value(3000, QChar(u'7'));
    SettingsIni ini(Path());
    ini.WriteString("a", "k", value);
    // Of the 3000 characters written, the first 2047 come back.
    EXPECT_EQ(ini.ReadString("a", "k", ""), value.left(2047));
    // Characters, not bytes: accented text is cut at the same count.
    ini.WriteString("a", "k", QString(3000, QChar(u'ç')));
    // "ç" takes two bytes in UTF-8, so a limit of 2047 bytes would leave only 1023 of them.
    EXPECT_EQ(ini.ReadString("a", "k", "").size(), 2047);
}

TEST_F(SettingsIniFile, WhatIsWrittenReadsBackTheSame) {
    SettingsIni ini(Path());
    // The last value is a null QString. It is stored as an empty value and must read back as one,
    // not as the fallback.
    for (const QString& value : {QString(" padded "), QString("a=b"), QString("\"q\""),
                                 QString::fromUtf8("pontuação"), QString()}) {
        ini.WriteString("Os Melhores", "Nome1", value);
        // Read with other capitals than it was written with, so each value is also found
        // regardless of case.
        EXPECT_EQ(ini.ReadString("os melhores", "nome1", "<default>"), value);
    }
}

TEST_F(SettingsIniFile, MissingOrUnreadableFileGivesFallbacks) {
    // Making the object for a path with no file must not fail; every read then gives its fallback,
    // and so it does for the directory below.
    const SettingsIni missing(Path());
    EXPECT_EQ(missing.ReadString("a", "k", "d"), "d");
    EXPECT_TRUE(missing.ReadBool("a", "k", true));
    ASSERT_TRUE(QDir(Dir()).mkdir("Quelvara.ini"));
    const SettingsIni directory(Path());
    EXPECT_EQ(directory.ReadString("a", "k", "d"), "d");
}

TEST_F(SettingsIniFile, TruthValues) {
    // For the stored numbers the fallback is the opposite of the expected answer, so a value that
    // was not understood cannot pass by luck. Zero is false and other numbers are true; "", "on"
    // and "0 " with its trailing blank do not count as numbers and give the fallback.
    struct {
        const char* stored;
        bool fallback;
        bool expected;
    } const cases[] = {{"0", true, false},  {"1", false, true},  {"2", false, true},
                       {"-1", false, true}, {"$0", true, false}, {"", true, true},
                       {"", false, false},  {"on", true, true},  {"0 ", true, true}};
    SettingsIni ini(Path());
    for (const auto& c : cases) {
        ini.WriteString("Som", "Activo", c.stored);
        EXPECT_EQ(ini.ReadBool("Som", "Activo", c.fallback), c.expected) << "'" << c.stored << "'";
    }
    ini.WriteBool("Som", "Activo", false);
    // Ten writes to the same key have left one line, since each replaces the one before.
    EXPECT_EQ(Get(), "[Som]\r\nActivo=0\r\n");
    ini.WriteBool("Som", "Activo", true);
    EXPECT_EQ(Get(), "[Som]\r\nActivo=1\r\n");
}

// The caller must have made writing impossible beforehand. The message names the file without its
// folder.
void ExpectWriteFails(SettingsIni& ini) {
    try {
        ini.WriteString("a", "k", "new");
        FAIL() << "no error raised";
    } catch (const SettingsWriteError& e) {
        EXPECT_STREQ(e.what(), "Unable to write to Quelvara.ini");
    }
}

TEST_F(SettingsIniFile, FullDiskLeavesTheOldFileWhole) {
    // 5 + 7 + 100 + 2 bytes make 114, and "new" is as long as "old", so the new content is also
    // well above the limit of 64 and cannot be written whole.
    const std::string old = "[a]\r\nk=old\r\n" + std::string(100, ';') + "\r\n";
    Put(old);
    SettingsIni ini(Path());
    // Starts with a text that no write error has, so the check below also fails if nothing is
    // thrown.
    std::string error = "no error raised";
    {
        // Nothing is reported inside: the limit would swallow test output sent to a file.
        const FileSizeLimit limit(64);
        try {
            ini.WriteString("a", "k", "new");
        } catch (const SettingsWriteError& e) {
            error = e.what();
        }
    }
    // The limit ended with the block above, so results can be reported and the file read normally
    // again.
    EXPECT_EQ(error, "Unable to write to Quelvara.ini");
    EXPECT_EQ(Get(), old);
    EXPECT_EQ(QDir(Dir()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "temporary file left";
}

TEST_F(SettingsIniFile, PathThatIsADirectoryFailsToWrite) {
    // With a directory in the file's place reading falls back quietly, as tested above, but a
    // write must raise the error.
    ASSERT_TRUE(QDir(Dir()).mkdir("Quelvara.ini"));
    SettingsIni ini(Path());
    ExpectWriteFails(ini);
}

TEST_F(SettingsIniFile, ReadOnlyFileFailsToWrite) {
    // Permission bits do not hold root back, so the write would succeed and the test would prove
    // nothing.
    if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
    Put("[a]\r\nk=old\r\n");
    // Renaming a new file over this one would need rights on the folder only, so this holds the
    // writer to the permission of the file itself.
    QFile::setPermissions(Path(), QFile::ReadOwner);
    SettingsIni ini(Path());
    ExpectWriteFails(ini);
    QFile::setPermissions(Path(), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(Get(), "[a]\r\nk=old\r\n");
}

}  // namespace
