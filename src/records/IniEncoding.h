// The settings file's text form: which encoding it came in, so a save writes it back the same way.
#pragma once

#include <QByteArray>
#include <QString>

enum class IniEncoding {
    Utf8,     // also what a file in the Windows code page becomes at its next save
    Utf8Bom,  // UTF-8 after a byte-order mark
    Utf16LE,  // with its byte-order mark
    Utf16BE,  // with its byte-order mark
};

struct IniText {
    QByteArray utf8;  // without any byte-order mark
    IniEncoding encoding = IniEncoding::Utf8;
};

// Any bytes are accepted: a byte-order mark names the encoding; without one, text that is not
// valid UTF-8 as a whole is taken as Windows-1252, the code page older copies of the game wrote.
IniText DecodeIniText(const QByteArray& bytes);

// The file's bytes for the text, byte-order mark included.
QByteArray EncodeIniText(const QByteArray& utf8, IniEncoding encoding);

// UTF-8 to text, keeping a U+FEFF at the start as the character it is (Qt would drop it as a mark).
QString TextOfUtf8(QByteArrayView utf8);
