// The board: a 12 x 8 grid of 49-pixel cells that the window paints one by one.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "BoardGeometry.h"
#include "GameEngine.h"

class BoardGrid : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kCellSize = 49;
    static constexpr int kPitch = kCellSize + 1;  // a cell and the line after it
    static constexpr int kWidth = kColumns * kPitch + 2;
    static constexpr int kHeight = kRows * kPitch + 2;

    using CellPainter = std::function<void(QPainter&, int col, int row, const QRect& cell)>;
    using ReleaseHandler = std::function<void(MouseButton, std::optional<Cell>)>;
    using PressHandler = std::function<void(MouseButton)>;

    explicit BoardGrid(QWidget* parent = nullptr);

    void SetCellPainter(CellPainter painter) { painter_ = std::move(painter); }
    void SetReleaseHandler(ReleaseHandler handler) { onRelease_ = std::move(handler); }
    // Before the release that the rules act on; nothing in the game changes on it.
    void SetPressHandler(PressHandler handler) { onPress_ = std::move(handler); }

    // A grid-line pixel counts with the cell before it; the right and bottom margin,
    // and anything outside the board, is no cell.
    static std::optional<Cell> CellAt(QPoint point);
    static QRect CellRect(int col, int row);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    CellPainter painter_;
    ReleaseHandler onRelease_;
    PressHandler onPress_;
};
