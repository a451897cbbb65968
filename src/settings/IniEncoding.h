// The settings file's text form: which encoding it came in, so a save writes it back the same way,
// and how the bytes of each line read as text.
//
// The document works on the file's lines as bytes, so that a line the program does not write goes
// back exactly as it came; only the parts read or written are turned into text. A file is taken as:
// - UTF-16 when it starts with a UTF-16 byte-order mark. Its units are held as generalized UTF-8
//   (a lone surrogate takes the three-byte form of its number), so every unit, paired or not,
//   comes back as it was; an odd last byte is no part of the text and is written back last.
// - UTF-8 when it has a UTF-8 byte-order mark, no byte above 0x7F, or at least one valid multi-byte
//   UTF-8 sequence. A line that is not valid UTF-8 as a whole is read in Windows-1252 and kept as
//   its bytes: a stray byte changes how its own line reads and nothing else.
// - Windows-1252, the code page older copies of the game wrote, when it has bytes above 0x7F and
//   none of them forms a UTF-8 character. It is converted whole to UTF-8 when read, and so is
//   UTF-8 from its next save on.
#pragma once

#include <QByteArray>
#include <QString>

enum class IniEncoding {
    Utf8,
    Utf8Bom,      // UTF-8 after a byte-order mark
    Utf16LE,      // with its byte-order mark
    Utf16BE,      // with its byte-order mark
    Windows1252,  // converted when read; written as UTF-8
};

struct IniText {
    QByteArray text;  // the lines, without any byte-order mark, in the form said above
    IniEncoding encoding = IniEncoding::Utf8;
    QByteArray tail;  // the odd last byte of a UTF-16 file, written after everything else
};

// Any bytes are accepted.
IniText DecodeIniText(const QByteArray& bytes);

// The file's bytes for the text, byte-order mark included.
QByteArray EncodeIniText(const IniText& text);

// How the bytes of one line of the text read.
enum class LineCode {
    Utf8,
    Windows1252,      // a line of a UTF-8 file that is not valid UTF-8
    GeneralizedUtf8,  // a line of a UTF-16 file: lone surrogates read as themselves
};

LineCode CodeOfLine(QByteArrayView line, IniEncoding encoding);

// A part of a line (a name, a value) as text; the line's code says how.
QString TextOfLinePart(QByteArrayView part, LineCode code);

// What the program writes, in the text's form: UTF-8, or generalized UTF-8 in a UTF-16 file.
QByteArray LinePartOfText(const QString& text, IniEncoding encoding);

// UTF-8 to text, keeping a U+FEFF at the start as the character it is (Qt would drop it as a mark).
QString TextOfUtf8(QByteArrayView utf8);
