// Fits a two-player label into the room left of its progress bar, never cutting the count.
#include "PlayerLabelText.h"

#include <QFontMetrics>
#include <algorithm>

QString FitPlayerLabel(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    // A name may hold ": " itself; the count is what follows the last one.
    const qsizetype split = text.lastIndexOf(QLatin1String(": "));
    if (split < 0) return metrics.elidedText(text, Qt::ElideRight, width);
    const QString count = text.mid(split);
    const int room = std::max(0, width - metrics.horizontalAdvance(count));
    return metrics.elidedText(text.left(split), Qt::ElideRight, room) + count;
}
