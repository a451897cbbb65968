// Paints the grid lines and hands every cell and every mouse release to the window.
#include "BoardGrid.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "Look.h"

namespace {

MouseButton ButtonOf(Qt::MouseButton button) {
    if (button == Qt::LeftButton) return MouseButton::Left;
    if (button == Qt::RightButton) return MouseButton::Right;
    return MouseButton::Other;
}
}  // namespace

BoardGrid::BoardGrid(QWidget* parent) : QWidget(parent) {
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Every pixel is painted below, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

std::optional<Cell> BoardGrid::CellAt(QPoint point) {
    if (point.x() < 0 || point.y() < 0) return std::nullopt;
    if (point.x() >= kColumns * kPitch || point.y() >= kRows * kPitch) return std::nullopt;
    return Cell{point.x() / kPitch, point.y() / kPitch};
}

QRect BoardGrid::CellRect(int col, int row) {
    return QRect(col * kPitch, row * kPitch, kCellSize, kCellSize);
}

void BoardGrid::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(rect(), Look::kBoardBackground);
    p.setPen(Look::kBoardGridLine);
    for (int c = 0; c < kColumns; ++c) {
        const int x = c * kPitch + kCellSize;
        p.drawLine(x, 0, x, kRows * kPitch - 1);
    }
    for (int r = 0; r < kRows; ++r) {
        const int y = r * kPitch + kCellSize;
        p.drawLine(0, y, kColumns * kPitch - 1, y);
    }
    if (!painter_) return;
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            const QRect cell = CellRect(c, r);
            if (!event->rect().intersects(cell)) continue;
            p.save();
            p.setClipRect(cell);
            painter_(p, c, r, cell);
            p.restore();
        }
    }
}

void BoardGrid::mousePressEvent(QMouseEvent* event) {
    if (onPress_) onPress_(ButtonOf(event->button()));
    QWidget::mousePressEvent(event);
}

void BoardGrid::mouseReleaseEvent(QMouseEvent* event) {
    // Every release counts, whatever the modifier keys; the engine decides what it means.
    if (onRelease_) onRelease_(ButtonOf(event->button()), CellAt(event->position().toPoint()));
}
