// The settings file's text as the model knows it.
#include "IniText.h"

#include <QList>
#include <algorithm>
#include <cstring>

namespace {

// Keeps the settings text as a list of lines without their line ends and scans it anew for each
// question. The constructor cuts the bytes into lines, Find locates a section and key among them,
// Value and Set both work from what it reports, and Bytes joins the lines again with CR LF.
// ModelNumber stands apart from the lines and turns a text into a 32-bit number.
QString Folded(const QString& name) {
    return name.trimmed().toCaseFolded();
}

// A header without its closing bracket still names a section: "[Sec" and "[Sec] x" both give
// "sec".
QString HeaderName(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    const qsizetype close = t.indexOf(']');
    return Folded(QString::fromUtf8(close < 0 ? t.mid(1) : t.mid(1, close - 1)));
}

bool IsHeader(const QByteArray& line) {
    return line.trimmed().startsWith('[');
}

bool IsKey(const QByteArray& line) {
    return line.contains('=') && !line.trimmed().startsWith(';');
}

// Keeps the case of the name, since Set writes it back; Find folds it for comparing.
QString KeyName(const QByteArray& line) {
    return QString::fromUtf8(line.left(line.indexOf('=')).trimmed());
}

}  // namespace

IniText::IniText(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    for (const QByteArray& line : bytes.split('\n')) lines_.push_back(line);
    // Every line the model writes ends in CR LF: the split leaves an empty piece after the last.
    if (!lines_.empty() && lines_.back().isEmpty()) lines_.pop_back();
    for (QByteArray& line : lines_)
        if (line.endsWith('\r')) line.chop(1);
}

IniText::Found IniText::Find(const QString& section, const QString& key) const {
    Found found;
    bool inside = false;
    std::vector<QString> seen;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const QByteArray& line = lines_[i];
        if (IsHeader(line)) {
            const QString name = HeaderName(line);
            const bool first = std::find(seen.begin(), seen.end(), name) == seen.end();
            seen.push_back(name);
            // A repeated header closes the section, so keys under a second "[a]" are not found.
            inside = first && name == Folded(section);
            // Starting lastKey at the header lets a section without keys take its first one
            // directly below.
            if (inside) found.header = found.lastKey = i;
        } else if (inside && IsKey(line)) {
            // Moves on after a match too, but not for blank lines or comments: in "[a]", "k=1",
            // "", "[b]" a new key lands above the empty line.
            found.lastKey = i;
            if (!found.key && Folded(KeyName(line)) == Folded(key)) found.key = i;
        }
    }
    return found;
}

std::optional<QString> IniText::Value(const QString& section, const QString& key) const {
    const Found found = Find(section, key);
    if (!found.key) return std::nullopt;
    const QByteArray& line = lines_[*found.key];
    // Nothing is trimmed: "k= 1=2" gives " 1=2".
    return QString::fromUtf8(line.mid(line.indexOf('=') + 1));
}

void IniText::Set(const QString& section, const QString& key, const QString& value) {
    const Found found = Find(section, key);
    if (found.key) {
        lines_[*found.key] = KeyName(lines_[*found.key]).toUtf8() + '=' + value.toUtf8();
    } else if (found.header) {
        lines_.insert(lines_.begin() + long(found.lastKey) + 1,
                      key.toUtf8() + '=' + value.toUtf8());
    } else {
        lines_.push_back('[' + section.toUtf8() + ']');
        lines_.push_back(key.toUtf8() + '=' + value.toUtf8());
    }
}

QByteArray IniText::Bytes() const {
    QByteArray out;
    for (const QByteArray& line : lines_) out += line + "\r\n";
    return out;
}

std::optional<int32_t> ModelNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    QString rest = text.mid(i);
    int base = 10;
    for (const char* prefix : {"0x", "0X", "$", "x", "X"}) {
        if (rest.startsWith(QLatin1String(prefix))) {
            base = 16;
            rest = rest.mid(qsizetype(std::strlen(prefix)));
            break;
        }
    }
    bool negative = false;
    if (base == 10 && !rest.isEmpty() && (rest[0] == u'+' || rest[0] == u'-')) {
        negative = rest[0] == u'-';
        rest = rest.mid(1);
    }
    if (rest.isEmpty()) return std::nullopt;
    // The negative side reaches one further, so "-2147483648" passes and "2147483648" does not.
    const uint64_t limit = base == 16 ? 0xFFFFFFFFull : negative ? 2147483648ull : 2147483647ull;
    uint64_t value = 0;
    for (const QChar c : rest) {
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= u'0' && u <= u'9') digit = u - u'0';
        if (base == 16 && u >= u'a' && u <= u'f') digit = u - u'a' + 10;
        if (base == 16 && u >= u'A' && u <= u'F') digit = u - u'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * uint64_t(base) + uint64_t(digit);
        // Checked after each digit, so value cannot overflow 64 bits however long the text is.
        if (value > limit) return std::nullopt;
    }
    // The 32 bits are taken as a pattern: "$FFFFFFFF" gives -1.
    if (base == 16) return static_cast<int32_t>(static_cast<uint32_t>(value));
    return static_cast<int32_t>(negative ? -static_cast<int64_t>(value) : int64_t(value));
}
