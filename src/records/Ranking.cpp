// The two-player ranking: names and pair counts, most pairs on top.
#include "Ranking.h"

#include "IntConvert.h"

void Ranking::Clear() {
    names_.clear();
    scores_.clear();
}

void Ranking::InsertRanked(const QString& name, int32_t count) {
    qsizetype i = 0;
    while (i < scores_.size() && StrToInt(scores_[i]) >= count) ++i;
    names_.insert(i, name);
    scores_.insert(i, QString::number(count));
}
