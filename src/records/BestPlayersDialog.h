// The best-players table dialog.
#pragma once

#include <array>

#include "BestPlayers.h"
#include "RecordsDialog.h"

class QLabel;

class BestPlayersDialog : public RecordsDialog {
    Q_OBJECT
  public:
    // The table belongs to the caller and is read afresh at every showing.
    explicit BestPlayersDialog(const BestTable& table, QWidget* parent = nullptr);

    // Every rank label back to the normal text colour.
    void ClearRankMarks();
    // Marks the rank (1..5) of the row just entered.
    void MarkRank(int rank);
    // Copies the table into the labels, exactly as stored.
    void ShowTable();

    QLabel* RankLabel(int rank) const { return rankLabels_.at(static_cast<size_t>(rank - 1)); }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void BuildPanel();
    void BuildRow(QWidget* panel, int rank);

    const BestTable& table_;
    // Each row's labels, by rank: its rank ("1.".."5."), name, attempts, seconds and score.
    std::array<QLabel*, BestTable::kRanks> rankLabels_{};
    std::array<QLabel*, BestTable::kRanks> nameLabels_{};
    std::array<QLabel*, BestTable::kRanks> shotsLabels_{};
    std::array<QLabel*, BestTable::kRanks> secondsLabels_{};
    std::array<QLabel*, BestTable::kRanks> scoreLabels_{};
};
