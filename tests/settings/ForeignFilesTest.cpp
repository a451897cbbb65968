// Settings files from other systems: byte-order marks, UTF-16, the Windows code page, stray bytes,
// old Mac and Unix line ends. Each is read whole and comes back from a close with nothing lost or
// duplicated, every line the game does not write kept to the byte.
#include <gtest/gtest.h>

#include <QString>

#include "Settings.h"
#include "TempFolder.h"
#include "Utf16Bytes.h"

namespace {

const QStringList kNames = {QString::fromUtf8("João"), QString::fromUtf8("Inês Gonçalves"),
                            QString::fromUtf8("José Araújo"), QString::fromUtf8("Ana Sá"),
                            QString::fromUtf8("Rúben")};

// A whole table, as the game itself writes it.
QString Table(const QString& lineEnd) {
    QString text = "[Costas]" + lineEnd + "Actual=Xadrez" + lineEnd + "[Os Melhores]" + lineEnd;
    for (int i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1);
        text += "Nome" + n + "=" + kNames[i] + lineEnd;
        text += "Score" + n + "=" + QString::number(900 - 100 * i) + lineEnd;
        text += "Segundos" + n + "=" + QString::number(100 + i) + lineEnd;
        text += "Cliques" + n + "=" + QString::number(50 + i) + lineEnd;
    }
    return text + "[Som]" + lineEnd + "Activo=0" + lineEnd;
}

// The table with a line of the player's own after the card back.
template <typename Text>
Text WithNote(Text table, const Text& note) {
    return table.replace(Text("[Os Melhores]"), note + Text("[Os Melhores]"));
}

struct ForeignCase {
    std::string name;
    QByteArray before;
    QByteArray afterClose;
};

// A file of more than 64 KiB whose character at the 64 KiB mark is cut by it.
QByteArray AcrossTheMark(const QByteArray& table, const QByteArray& character, int bytesBefore) {
    const QByteArray start = "; ";
    const qsizetype padding = (1 << 16) - bytesBefore - start.size();
    return start + QByteArray(padding, 'x') + character + "\r\n" + table;
}

std::vector<ForeignCase> Cases() {
    const QString crlf = Table("\r\n");
    const QByteArray utf8 = crlf.toUtf8();
    const QByteArray bom("\xEF\xBB\xBF");
    // One old copy of the game wrote the second name in the Windows code page.
    QByteArray oldName = utf8;
    oldName.replace(kNames[1].toUtf8(), kNames[1].toLatin1());
    std::vector<ForeignCase> cases = {
        {"Utf8WithByteOrderMark", bom + utf8, bom + utf8},
        {"Utf16LittleEndian", Utf16(crlf, false), Utf16(crlf, false)},
        {"Utf16BigEndian", Utf16(crlf, true), Utf16(crlf, true)},
        // Converted once, so names outside the code page can be stored from then on.
        {"Windows1252BecomesUtf8", crlf.toLatin1(), utf8},
        // A byte that is not UTF-8 stays in its own line, and stays as it was.
        {"StrayByteInUnknownKey", WithNote(utf8, QByteArray("Nota=caf\xFF\r\n")),
         WithNote(utf8, QByteArray("Nota=caf\xFF\r\n"))},
        {"StrayByteInComment", "; Jos\xE9 \x80\r\n" + utf8, "; Jos\xE9 \x80\r\n" + utf8},
        {"StrayByteInUnknownSection", utf8 + "[Caf\xE9]\r\nx=\xC3\r\n",
         utf8 + "[Caf\xE9]\r\nx=\xC3\r\n"},
        {"StrayByteAfterByteOrderMark", bom + WithNote(utf8, QByteArray("Nota=caf\xE9\r\n")),
         bom + WithNote(utf8, QByteArray("Nota=caf\xE9\r\n"))},
        // Read from the code page, written back as UTF-8 like every value the game writes.
        {"NameInWindows1252AmongUtf8", oldName, utf8},
        {"LoneCarriageReturns", Table("\r").toUtf8(), Table("\r").toUtf8()},
        {"LineFeeds", Table("\n").toUtf8(), Table("\n").toUtf8()},
        {"TwoByteCharacterAcross64KiB", AcrossTheMark(utf8, "\xC3\xA9", 1),
         AcrossTheMark(utf8, "\xC3\xA9", 1)},
        {"ThreeByteCharacterAcross64KiB", AcrossTheMark(utf8, "\xE2\x82\xAC", 2),
         AcrossTheMark(utf8, "\xE2\x82\xAC", 2)},
        {"FourByteCharacterAcross64KiB", AcrossTheMark(utf8, "\xF0\x9F\x83\x8F", 2),
         AcrossTheMark(utf8, "\xF0\x9F\x83\x8F", 2)},
    };
    // What UTF-16 cannot say in a character reaches the next close unchanged.
    for (const bool bigEndian : {false, true}) {
        const std::string order = bigEndian ? "BigEndian" : "LittleEndian";
        for (const auto& [what, note] :
             {std::pair{"LoneHighSurrogate", "Nota=x" + QString(QChar(0xD83C)) + "y\r\n"},
              std::pair{"LoneLowSurrogate", "Nota=" + QString(QChar(0xDCCF)) + "\r\n"}}) {
            const QByteArray file = Utf16(WithNote(crlf, note), bigEndian);
            cases.push_back({std::string("Utf16") + order + what, file, file});
        }
        const QByteArray odd = Utf16(crlf, bigEndian) + '\x41';
        cases.push_back({"Utf16" + order + "OddLastByte", odd, odd});
    }
    return cases;
}

void PrintTo(const ForeignCase& c, std::ostream* os) {
    *os << c.name;
}

class ForeignFiles : public TempFolder, public testing::WithParamInterface<ForeignCase> {};

TEST_P(ForeignFiles, TableIsReadWholeAndCloseChangesNothingElse) {
    const ForeignCase& c = GetParam();
    Put(c.before.toStdString());
    const SettingsRecord record = LoadSettings(Dir());
    EXPECT_EQ(record.DeckName, "Xadrez");
    EXPECT_FALSE(record.SoundOn);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(record.Best.BestName[i], kNames[i]);
        EXPECT_EQ(record.Best.BestScore[i], QString::number(900 - 100 * i));
        EXPECT_EQ(record.Best.BestShots[i], QString::number(50 + i));
    }
    SaveSettings(Dir(), record);
    EXPECT_EQ(QByteArray::fromStdString(Get()), c.afterClose);
    // And the next start reads the same again.
    const SettingsRecord again = LoadSettings(Dir());
    EXPECT_EQ(again.Best.BestName, record.Best.BestName);
    EXPECT_EQ(again.DeckName, record.DeckName);
}

INSTANTIATE_TEST_SUITE_P(Cases, ForeignFiles, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
