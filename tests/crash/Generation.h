// Values that tell, key by key, which save wrote them, so a torn save shows at once.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "Settings.h"

namespace crash {

// Lengths change from one save to the next, so a file cut short or a stale tail cannot pass.
inline QString Value(const QString& tag, long generation) {
    const int padding = static_cast<int>((generation * 7 + tag.size()) % 41);
    return QStringLiteral("%1.%2.").arg(tag).arg(generation) + QString(padding, u'x') + u'#';
}

// The generation a value was written by, when it is exactly what that save writes.
inline std::optional<long> GenerationOf(const QString& tag, const QString& value) {
    const QStringList parts = value.split(u'.');
    if (parts.size() != 3 || parts[0] != tag) return std::nullopt;
    bool ok = false;
    const long generation = parts[1].toLong(&ok);
    if (!ok || generation < 0 || Value(tag, generation) != value) return std::nullopt;
    return generation;
}

inline SettingsRecord Record(long generation) {
    SettingsRecord r;
    r.DeckName = Value("deck", generation);
    for (int i = 0; i < BestTable::kRanks; ++i) {
        const QString n = QString::number(i);
        r.Best.BestName[i] = Value("name" + n, generation);
        r.Best.BestScore[i] = Value("score" + n, generation);
        r.Best.BestSeconds[i] = Value("seconds" + n, generation);
        r.Best.BestShots[i] = Value("shots" + n, generation);
    }
    r.SoundOn = generation % 2 == 1;
    return r;
}

}  // namespace crash
