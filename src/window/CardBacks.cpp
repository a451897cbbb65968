// Picks the back that a stored name stands for.
#include "CardBacks.h"

#include <algorithm>

namespace {

std::size_t RowOf(const QString& storedName) {
    const auto row = std::find_if(kCardBacks.begin(), kCardBacks.end(), [&](const CardBack& b) {
        return storedName == QLatin1String(b.StoredName);
    });
    // No match leaves row at end(), giving 6, the table's size.
    return static_cast<std::size_t>(row - kCardBacks.begin());
}

}  // namespace

std::size_t BackForStoredName(const QString& storedName) {
    const std::size_t row = RowOf(storedName);
    // Callers index backItems_ with this result, so the table must keep a Globo entry, now row 5.
    return row < kCardBacks.size() ? row : RowOf(QStringLiteral("Globo"));
}
