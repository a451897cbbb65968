// Splitting a path into its folder and last name, as the system splits them.
#pragma once

#include <QByteArray>
#include <utility>

// No link is read and no ".." folded, so the folder is the one the system would put the file in.
inline std::pair<QByteArray, QByteArray> SplitPath(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return {".", path};
    return {slash == 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1)};
}
