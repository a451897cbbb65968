// Settings files from other systems: byte-order marks, UTF-16, the Windows code page, old Mac
// line ends. Each is read whole and comes back from a close with nothing lost or duplicated.
#include <gtest/gtest.h>

#include <QString>

#include "Settings.h"
#include "TempSettings.h"

namespace {

const QStringList kNames = {QString::fromUtf8("João"), QString::fromUtf8("Inês Gonçalves"),
                            QString::fromUtf8("Zé Araújo"), QString::fromUtf8("Ana Sá"),
                            QString::fromUtf8("Rúben")};

// A whole table, as the game itself writes it.
QString Table(const QString& lineEnd, const QString& keyLineEnd) {
    QString text = "[Costas]" + lineEnd + "Actual=Xadrez" + keyLineEnd + "[Os Melhores]" + lineEnd;
    for (int i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1);
        text += "Nome" + n + "=" + kNames[i] + keyLineEnd;
        text += "Score" + n + "=" + QString::number(900 - 100 * i) + keyLineEnd;
        text += "Segundos" + n + "=" + QString::number(100 + i) + keyLineEnd;
        text += "Cliques" + n + "=" + QString::number(50 + i) + keyLineEnd;
    }
    return text + "[Som]" + lineEnd + "Activo=0" + keyLineEnd;
}

QByteArray Utf16(const QString& text, bool bigEndian) {
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

struct ForeignCase {
    const char* name;
    QByteArray before;
    QByteArray afterClose;
};

std::vector<ForeignCase> Cases() {
    const QString crlf = Table("\r\n", "\r\n");
    const QByteArray bom("\xEF\xBB\xBF");
    return {
        {"Utf8WithByteOrderMark", bom + crlf.toUtf8(), bom + crlf.toUtf8()},
        {"Utf16LittleEndian", Utf16(crlf, false), Utf16(crlf, false)},
        {"Utf16BigEndian", Utf16(crlf, true), Utf16(crlf, true)},
        // Converted once, so names outside the code page can be stored from then on.
        {"Windows1252BecomesUtf8", crlf.toLatin1(), crlf.toUtf8()},
        // Every value is rewritten, with the line end the game writes; the headers stay.
        {"LoneCarriageReturns", Table("\r", "\r").toUtf8(), Table("\r", "\r\n").toUtf8()},
        {"LineFeeds", Table("\n", "\n").toUtf8(), Table("\n", "\r\n").toUtf8()},
    };
}

class ForeignFiles : public TempSettings, public testing::WithParamInterface<ForeignCase> {};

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
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
