// The settings file: a private-profile text file of sections and key=value lines.
#include "SettingsIni.h"

#include <QFileInfo>

#include "AtomicReplace.h"
#include "IntConvert.h"

namespace {

// Counts code points, not UTF-16 units, so the cut never splits a surrogate pair. With a limit of
// 2, a pair followed by "ab" (4 units) keeps 3 units: the pair and "a".
QString CutToLength(const QString& value, qsizetype maxCodePoints) {
    // A text has at least as many units as code points, so one this short needs no counting.
    if (value.size() <= maxCodePoints) return value;
    qsizetype units = 0;
    for (qsizetype points = 0; points < maxCodePoints && units < value.size(); ++points)
        units += (value[units].isHighSurrogate() && units + 1 < value.size()) ? 2 : 1;
    return value.left(units);
}

}  // namespace

SettingsWriteError::SettingsWriteError(const QString& fileName)
    : std::runtime_error(QStringLiteral("Unable to write to %1").arg(fileName).toStdString()) {}

SettingsReadError::SettingsReadError(const QString& path, const QString& why)
    : std::runtime_error(QStringLiteral("Unable to read %1: %2").arg(path, why).toStdString()) {}

SettingsIni::SettingsIni(NativePath path) : path_(std::move(path)) {
    const FileContents contents = ReadRegularFile(path_, kMaxFileBytes);
    IniText text = DecodeIniText(contents.bytes);
    state_ = contents.state;
    why_ = contents.why;
    // Must be set before the document is built below, which is given this member.
    encoding_ = text.encoding;
    tail_ = std::move(text.tail);
    text_ = IniDocument(std::move(text.text), encoding_);
}

QString SettingsIni::ReadString(const QString& section, const QString& key,
                                const QString& fallback) const {
    const std::optional<QString> value = text_.Value(section, key);
    return value ? CutToLength(*value, kMaxValueLength) : fallback;
}

void SettingsIni::WriteString(const QString& section, const QString& key, const QString& value) {
    // Nothing is cut here; kMaxValueLength is applied by ReadString alone.
    text_.SetValue(section, key, value);
}

bool SettingsIni::ReadBool(const QString& section, const QString& key, bool fallback) const {
    // A missing key yields an empty text, which is no number, so it ends in the same fallback as
    // "yes" does. "-1" and "$1" read as on, "$0" as off.
    return StrToIntDef(ReadString(section, key, QString()), fallback ? 1 : 0) != 0;
}

void SettingsIni::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray SettingsIni::Bytes() const {
    // The document holds neither the byte-order mark nor the odd last byte; both are put back from
    // encoding_ and tail_.
    return EncodeIniText({text_.Text(), encoding_, tail_});
}

QString SettingsIni::Why() const {
    // The shift turns bytes into whole megabytes, here 16.
    if (why_.tooLarge) return QStringLiteral("larger than %1 MB").arg(kMaxFileBytes >> 20);
    return QString::fromStdString(RefusalText(why_));
}

void SettingsIni::Save() const {
    // The test for Unreadable comes first and short-circuits, so no replacement is even tried over
    // a file whose contents were not read.
    if (Unreadable() || !ReplaceFileAtomically(path_, Bytes()))
        throw SettingsWriteError(QFileInfo(path_.Shown()).fileName());
}
