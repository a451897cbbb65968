// The two-player ranking: names and pair counts, most pairs on top.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class Ranking {
  public:
    void Clear() { entries_.clear(); }
    // A new entry goes below every entry with the same count, so on a draw the first stays on top.
    void InsertRanked(const QString& name, int32_t count);

    // As the end dialog lists them, top first.
    QStringList Names() const;
    QStringList Scores() const;

  private:
    struct Entry {
        QString name;
        int32_t count = 0;
    };
    std::vector<Entry> entries_;
};
