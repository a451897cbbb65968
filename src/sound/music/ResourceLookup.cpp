// Case-blind walk over the top two levels of the program's resource tree.
#include "ResourceLookup.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The path returned carries the entry's own spelling, not that of `wanted`, so it can be opened as
// it stands in the case-sensitive resource tree.
std::optional<QString> FindEntry(const QString& folder, const QString& wanted,
                                 QDir::Filters filters) {
    if (wanted.isEmpty()) return std::nullopt;
    // Sorted by name, so that among entries differing only in case the same one wins each time.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(filters | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().compare(wanted, Qt::CaseInsensitive) == 0) return entry.filePath();
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> FindResource(const QString& category, const QString& name) {
    const auto folder = FindEntry(QStringLiteral(":/"), category, QDir::Dirs);
    if (!folder) return std::nullopt;
    // Only the first matching folder is searched; a miss there is final.
    return FindEntry(*folder, name, QDir::Files);
}
