// A settings file's bytes in UTF-16 with its byte-order mark, as other systems write it.
#pragma once

#include <QByteArray>
#include <QString>

// Unit by unit, so that a lone surrogate goes in as it is.
inline QByteArray Utf16(const QString& text, bool bigEndian) {
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}
