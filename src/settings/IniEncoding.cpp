// The settings file's text form: which encoding it came in, and how each line reads.
#include "IniEncoding.h"

#include <QString>
#include <array>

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

// The length of the valid UTF-8 sequence that starts the bytes, 0 when they start with none.
// Surrogates are refused as UTF-8 requires, unless `surrogates` (generalized UTF-8) allows them.
int SequenceLength(QByteArrayView bytes, bool surrogates = false) {
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED && !surrogates) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (bytes.size() < length || at(1) < low || at(1) > high) return 0;
    for (int i = 2; i < length; ++i)
        if ((at(i) & 0xC0) != 0x80) return 0;
    return length;
}

bool IsValidUtf8(QByteArrayView bytes) {
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = SequenceLength(bytes.sliced(i));
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// Whether a file without a byte-order mark is UTF-8: all its bytes below 0x80, or at least one
// valid multi-byte sequence among them, which the code page's letters almost never form by chance.
// Stops at the answer, so a huge file costs one pass at most and no copy.
bool ReadsAsUtf8(QByteArrayView bytes) {
    bool ascii = true;
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = SequenceLength(bytes.sliced(i));
        if (length > 1) return true;
        if (length == 0) ascii = false;
        ++i;
    }
    return ascii;
}

void AppendUtf8(QByteArray& out, char32_t point) {
    if (point < 0x80) {
        out += char(point);
    } else if (point < 0x800) {
        out += char(0xC0 | (point >> 6));
        out += char(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += char(0xE0 | (point >> 12));
        out += char(0x80 | ((point >> 6) & 0x3F));
        out += char(0x80 | (point & 0x3F));
    } else {
        out += char(0xF0 | (point >> 18));
        out += char(0x80 | ((point >> 12) & 0x3F));
        out += char(0x80 | ((point >> 6) & 0x3F));
        out += char(0x80 | (point & 0x3F));
    }
}

// A pair of surrogates is its character, as in UTF-8; one alone is written as its own number.
QByteArray ToGeneralizedUtf8(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            AppendUtf8(out, QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            AppendUtf8(out, c.unicode());
        }
    }
    return out;
}

QString FromGeneralizedUtf8(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = SequenceLength(bytes.sliced(i), true);
        if (length == 0) {
            // Never in a text made from UTF-16, but whatever else comes reads as something.
            text += QChar(QChar::ReplacementCharacter);
            ++i;
            continue;
        }
        const auto at = [&](qsizetype k) { return char32_t(static_cast<unsigned char>(bytes[k])); };
        char32_t point = length == 1 ? at(i) : at(i) & (0x7F >> length);
        for (int k = 1; k < length; ++k) point = (point << 6) | (at(i + k) & 0x3F);
        if (QChar::requiresSurrogates(point)) {
            text += QChar(QChar::highSurrogate(point));
            text += QChar(QChar::lowSurrogate(point));
        } else {
            text += QChar(char16_t(point));
        }
        i += length;
    }
    return text;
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
    for (const bool bigEndian : {false, true}) {
        if (!bytes.startsWith(bigEndian ? kUtf16BEBom : kUtf16LEBom)) continue;
        const QByteArrayView units = QByteArrayView(bytes).sliced(2);
        return {ToGeneralizedUtf8(FromUtf16(units, bigEndian)),
                bigEndian ? IniEncoding::Utf16BE : IniEncoding::Utf16LE,
                units.size() % 2 ? bytes.right(1) : QByteArray()};
    }
    if (bytes.startsWith(kUtf8Bom))
        return {bytes.sliced(kUtf8Bom.size()), IniEncoding::Utf8Bom, {}};
    // Read as they are, shared and not copied, unless they are wholly in the code page.
    if (ReadsAsUtf8(bytes)) return {bytes, IniEncoding::Utf8, {}};
    return {FromWindows1252(bytes).toUtf8(), IniEncoding::Windows1252, {}};
}

QByteArray EncodeIniText(const IniText& text) {
    switch (text.encoding) {
        case IniEncoding::Utf8:
        case IniEncoding::Windows1252:
            return text.text;
        case IniEncoding::Utf8Bom:
            return kUtf8Bom + text.text;
        case IniEncoding::Utf16LE:
            return kUtf16LEBom + ToUtf16(FromGeneralizedUtf8(text.text), false) + text.tail;
        case IniEncoding::Utf16BE:
            return kUtf16BEBom + ToUtf16(FromGeneralizedUtf8(text.text), true) + text.tail;
    }
    return text.text;
}

LineCode CodeOfLine(QByteArrayView line, IniEncoding encoding) {
    if (encoding == IniEncoding::Utf16LE || encoding == IniEncoding::Utf16BE)
        return LineCode::GeneralizedUtf8;
    return IsValidUtf8(line) ? LineCode::Utf8 : LineCode::Windows1252;
}

QString TextOfLinePart(QByteArrayView part, LineCode code) {
    switch (code) {
        case LineCode::Utf8:
            return TextOfUtf8(part);
        case LineCode::Windows1252:
            return FromWindows1252(part);
        case LineCode::GeneralizedUtf8:
            return FromGeneralizedUtf8(part);
    }
    return TextOfUtf8(part);
}

QByteArray LinePartOfText(const QString& text, IniEncoding encoding) {
    if (encoding == IniEncoding::Utf16LE || encoding == IniEncoding::Utf16BE)
        return ToGeneralizedUtf8(text);
    return text.toUtf8();
}

QString TextOfUtf8(QByteArrayView utf8) {
    const QString text = QString::fromUtf8(utf8);
    return utf8.startsWith(kUtf8Bom) ? QChar(0xFEFF) + text : text;
}
