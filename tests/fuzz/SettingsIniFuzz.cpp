// The settings text on arbitrary bytes, in any encoding: no crash, the file's bytes survive being
// read and written back (unless it is wholly in the Windows code page, which becomes UTF-8), what
// is written reads back after a save, other keys stay.
#include <QByteArray>
#include <QString>
#include <optional>

#include "FuzzTarget.h"
#include "IniDocument.h"
#include "IniEncoding.h"
#include "SettingsIni.h"

namespace {

QByteArray Bytes(std::string_view s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// A name the file can hold as it is: no surrounding blanks, no line breaks, nothing that the
// line syntax gives another meaning.
bool IsSectionName(const QByteArray& name) {
    return !name.isEmpty() && name == name.trimmed() && !name.contains(']') &&
           !name.contains('\r') && !name.contains('\n');
}

bool IsKeyName(const QByteArray& name) {
    return !name.isEmpty() && name == name.trimmed() && !name.contains('=') &&
           !name.startsWith(';') && !name.startsWith('[') && !name.contains('\r') &&
           !name.contains('\n');
}

// What a read of the value gives back: at most the reader's count of characters.
QString CutToCharacters(const QString& value) {
    const QList<uint> points = value.toUcs4();
    if (points.size() <= SettingsIni::kMaxValueLength) return value;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()),
                             SettingsIni::kMaxValueLength);
}

// A value as the file holds it: line breaks would split its line, so they are blanks.
QString ExpectedBack(QString value) {
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    return CutToCharacters(value);
}

}  // namespace

// Names and values are read as the text holds them, a leading U+FEFF included.
QUELVARA_FUZZ_TARGET(FuzzSettingsIni) {
    const auto f = fuzz::Fields(data, size, 6);
    const QByteArray section = Bytes(f[0]), key = Bytes(f[1]);
    const QString other = TextOfUtf8(Bytes(f[3])), otherKey = TextOfUtf8(Bytes(f[4]));

    // Whatever the bytes, the text decoded from them survives being written back and read again,
    // and only a file in the code page is written back other than it came.
    const QByteArray file = Bytes(f[5]);
    const IniText text = DecodeIniText(file);
    const QByteArray encoded = EncodeIniText(text);
    FUZZ_CHECK(DecodeIniText(encoded).text == text.text);
    FUZZ_CHECK(text.encoding == IniEncoding::Windows1252 || encoded == file);

    IniDocument ini(text.text, text.encoding);
    const std::optional<QString> before = ini.Value(other, otherKey);
    const QString value = TextOfUtf8(Bytes(f[2]));
    ini.SetValue(TextOfUtf8(section), TextOfUtf8(key), value);
    // The next start reads what this save wrote.
    const IniDocument saved(ini.Text(), text.encoding);

    if (IsSectionName(section) && IsKeyName(key)) {
        const QString flat = ExpectedBack(value);
        FUZZ_CHECK(ini.Value(TextOfUtf8(section), TextOfUtf8(key)) == value);
        const std::optional<QString> back = saved.Value(TextOfUtf8(section), TextOfUtf8(key));
        FUZZ_CHECK(back && CutToCharacters(*back) == flat);
        const bool sameKey = TextOfUtf8(section).compare(other, Qt::CaseInsensitive) == 0 &&
                             TextOfUtf8(key).compare(otherKey, Qt::CaseInsensitive) == 0;
        if (!sameKey) FUZZ_CHECK(saved.Value(other, otherKey) == before);
    }
    return 0;
}
