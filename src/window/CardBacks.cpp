// Picks the back that a stored name stands for.
#include "CardBacks.h"

#include <algorithm>

std::size_t BackForStoredName(const QString& storedName) {
    // The order of the candidates is historical; Globo is what is left over.
    static constexpr std::array<const char*, 5> kCandidates{"Ilha", "Xadrez", "Malha", "Quadricula",
                                                            "Smile"};
    const char* chosen = "Globo";
    for (const char* candidate : kCandidates) {
        if (storedName == QLatin1String(candidate)) {
            chosen = candidate;
            break;
        }
    }
    const auto row = std::find_if(kCardBacks.begin(), kCardBacks.end(), [&](const CardBack& b) {
        return QLatin1String(b.StoredName) == QLatin1String(chosen);
    });
    return static_cast<std::size_t>(row - kCardBacks.begin());
}
