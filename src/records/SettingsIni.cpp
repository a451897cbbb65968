// The settings file: a private-profile text file of sections and key=value lines.
#include "SettingsIni.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>
#include <vector>

#include "IntConvert.h"

namespace {

// Lines are kept as bytes with their own endings so that whatever we do not touch is written
// back exactly, even text that is not valid UTF-8.
struct Line {
    QByteArray text;
    QByteArray ending;
};

std::vector<Line> SplitLines(const QByteArray& data) {
    std::vector<Line> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype lf = data.indexOf('\n', start);
        if (lf < 0) {
            lines.push_back({data.mid(start), {}});
            break;
        }
        const bool crlf = lf > start && data[lf - 1] == '\r';
        const qsizetype end = crlf ? lf - 1 : lf;
        lines.push_back({data.mid(start, end - start), crlf ? "\r\n" : "\n"});
        start = lf + 1;
    }
    return lines;
}

QByteArray JoinLines(const std::vector<Line>& lines) {
    QByteArray data;
    for (const Line& line : lines) data += line.text + line.ending;
    return data;
}

std::optional<QString> SectionName(const QByteArray& text) {
    const QByteArray trimmed = text.trimmed();
    if (!trimmed.startsWith('[')) return std::nullopt;
    const qsizetype close = trimmed.indexOf(']');
    const QByteArray name = close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1);
    return QString::fromUtf8(name.trimmed());
}

std::optional<QString> KeyName(const QByteArray& text) {
    const QByteArray trimmed = text.trimmed();
    if (trimmed.startsWith(';') || trimmed.startsWith('[')) return std::nullopt;
    const qsizetype eq = text.indexOf('=');
    if (eq < 0) return std::nullopt;
    return QString::fromUtf8(text.left(eq).trimmed());
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a key stands: its section's header, its own line, and the line a new key would follow.
struct Location {
    std::optional<size_t> header;
    std::optional<size_t> key;
    size_t lastOfSection = 0;
};

// The first section of the name is the one that counts, as is the first key of the name in it.
Location Find(const std::vector<Line>& lines, const QString& section, const QString& key) {
    Location at;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = SectionName(lines[i].text)) {
            if (at.header) break;
            if (SameName(*name, section)) at.header = at.lastOfSection = i;
            continue;
        }
        if (!at.header) continue;
        if (const auto name = KeyName(lines[i].text)) {
            at.lastOfSection = i;
            if (!at.key && SameName(*name, key)) at.key = i;
        }
    }
    return at;
}

// A line break inside a key or value would split the line and corrupt the file's structure.
QByteArray OneLine(const QString& text) {
    QString flat = text;
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    return flat.toUtf8();
}

QString CutToLength(const QString& value, qsizetype maxCodePoints) {
    if (value.size() <= maxCodePoints) return value;
    qsizetype units = 0;
    for (qsizetype points = 0; points < maxCodePoints && units < value.size(); ++points)
        units += (value[units].isHighSurrogate() && units + 1 < value.size()) ? 2 : 1;
    return value.left(units);
}

std::optional<QByteArray> ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

const QByteArray kLineEnd = "\r\n";

// A line that had no break (the file's last) needs one before another line can follow it.
void EndLine(Line& line) {
    if (line.ending.isEmpty()) line.ending = kLineEnd;
}

}  // namespace

SettingsWriteError::SettingsWriteError(const QString& fileName)
    : std::runtime_error(QStringLiteral("Unable to write to %1").arg(fileName).toStdString()) {}

QString SettingsIni::ReadString(const QString& section, const QString& key,
                                const QString& fallback) const {
    const std::optional<QByteArray> data = ReadAll(path_);
    if (!data) return fallback;
    const std::vector<Line> lines = SplitLines(*data);
    const Location at = Find(lines, section, key);
    if (!at.key) return fallback;
    const QByteArray& text = lines[*at.key].text;
    return CutToLength(QString::fromUtf8(text.mid(text.indexOf('=') + 1)), kMaxValueLength);
}

void SettingsIni::WriteString(const QString& section, const QString& key, const QString& value) {
    const QString fileName = QFileInfo(path_).fileName();
    QByteArray data;
    if (QFileInfo::exists(path_)) {
        const std::optional<QByteArray> old = ReadAll(path_);
        if (!old) throw SettingsWriteError(fileName);
        data = *old;
    }
    std::vector<Line> lines = SplitLines(data);
    const Location at = Find(lines, section, key);
    const Line keyLine{OneLine(key) + '=' + OneLine(value), kLineEnd};
    if (at.key) {
        lines[*at.key] = keyLine;
    } else if (at.header) {
        EndLine(lines[at.lastOfSection]);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at.lastOfSection) + 1, keyLine);
    } else {
        if (!lines.empty()) EndLine(lines.back());
        lines.push_back({'[' + OneLine(section) + ']', kLineEnd});
        lines.push_back(keyLine);
    }
    QSaveFile file(path_);
    // Unbuffered, so that a short write shows at once and not in a flush whose error is lost.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw SettingsWriteError(fileName);
    const QByteArray out = JoinLines(lines);
    if (file.write(out) != out.size() || !file.commit()) throw SettingsWriteError(fileName);
}

bool SettingsIni::ReadBool(const QString& section, const QString& key, bool fallback) const {
    return StrToIntDef(ReadString(section, key, QString()), fallback ? 1 : 0) != 0;
}

void SettingsIni::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
