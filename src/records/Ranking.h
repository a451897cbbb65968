// The two-player ranking: names and pair counts, most pairs on top.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class Ranking {
  public:
    void Clear();
    // A new entry goes below every entry with the same count, so on a draw the first stays on top.
    void InsertRanked(const QString& name, int32_t count);

    const QStringList& Names() const { return names_; }
    const QStringList& Scores() const { return scores_; }

  private:
    QStringList names_;
    QStringList scores_;
};
