// The settings file's text form: which encoding it came in, so a save writes it back the same way.
#include "IniEncoding.h"

#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <vector>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kUtf16LEBom("\xFF\xFE");
const QByteArray kUtf16BEBom("\xFE\xFF");

// Bytes 0x80 to 0x9F of Windows-1252; the five it leaves undefined map to the control characters
// of the same number, as Windows itself converts them, so nothing read is ever lost.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString FromWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = QChar(byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte);
    }
    return text;
}

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Checked a piece at a time, so that a huge file costs no second copy of itself; a piece never
// ends inside a character, and one cut short at the very end is an error.
bool IsValidUtf8(QByteArrayView bytes) {
    constexpr qsizetype kPiece = 1 << 16;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    std::vector<QChar> buffer(kPiece + 4);
    for (qsizetype begin = 0; begin < bytes.size();) {
        qsizetype end = std::min(begin + kPiece, bytes.size());
        for (int back = 0;
             back < 3 && end < bytes.size() && end > begin + 1 && IsContinuation(bytes[end]);
             ++back)
            --end;
        decoder.appendToBuffer(buffer.data(), bytes.sliced(begin, end - begin));
        if (decoder.hasError()) return false;
        begin = end;
    }
    return true;
}

// Copied unit by unit, so that whatever the file holds reaches the text unchanged.
QString FromUtf16(QByteArrayView bytes, bool bigEndian) {
    QString text(bytes.size() / 2, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        *out++ = QChar(bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a));
    }
    return text;
}

QByteArray ToUtf16(const QString& text, bool bigEndian) {
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        const char high = char(unit >> 8), low = char(unit & 0xFF);
        *out++ = bigEndian ? high : low;
        *out++ = bigEndian ? low : high;
    }
    return bytes;
}

}  // namespace

IniText DecodeIniText(const QByteArray& bytes) {
    if (bytes.startsWith(kUtf16LEBom))
        return {FromUtf16(QByteArrayView(bytes).sliced(2), false).toUtf8(), IniEncoding::Utf16LE};
    if (bytes.startsWith(kUtf16BEBom))
        return {FromUtf16(QByteArrayView(bytes).sliced(2), true).toUtf8(), IniEncoding::Utf16BE};
    const bool bom = bytes.startsWith(kUtf8Bom);
    // Without a mark the bytes themselves are the text: shared, not copied.
    const QByteArray body = bom ? bytes.sliced(kUtf8Bom.size()) : bytes;
    return {IsValidUtf8(body) ? body : FromWindows1252(body).toUtf8(),
            bom ? IniEncoding::Utf8Bom : IniEncoding::Utf8};
}

QByteArray EncodeIniText(const QByteArray& utf8, IniEncoding encoding) {
    switch (encoding) {
        case IniEncoding::Utf8:
            return utf8;
        case IniEncoding::Utf8Bom:
            return kUtf8Bom + utf8;
        case IniEncoding::Utf16LE:
            return kUtf16LEBom + ToUtf16(TextOfUtf8(utf8), false);
        case IniEncoding::Utf16BE:
            return kUtf16BEBom + ToUtf16(TextOfUtf8(utf8), true);
    }
    return utf8;
}

QString TextOfUtf8(QByteArrayView utf8) {
    const QString text = QString::fromUtf8(utf8);
    return utf8.startsWith(kUtf8Bom) ? QChar(0xFEFF) + text : text;
}
