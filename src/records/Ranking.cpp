// The two-player ranking: names and pair counts, most pairs on top.
#include "Ranking.h"

#include <algorithm>

// Keeps entries_ in falling order of count by inserting before the first smaller one, or at the
// end: 5 added to 7, 5, 3 lands before 3. Names and Scores share that order.
void Ranking::InsertRanked(const QString& name, int32_t count) {
    const auto below = std::find_if(entries_.begin(), entries_.end(),
                                    [count](const Entry& e) { return e.count < count; });
    entries_.insert(below, {name, count});
}

QStringList Ranking::Names() const {
    QStringList names;
    for (const Entry& e : entries_) names << e.name;
    return names;
}

QStringList Ranking::Scores() const {
    QStringList scores;
    for (const Entry& e : entries_) scores << QString::number(e.count);
    return scores;
}
