// Paints the panel's face, its bevels from the outside in, and its caption.
#include "BevelPanel.h"

#include <QPainter>

#include "Look.h"

namespace {
// Draws one bevel `width` pixels wide just inside `area`; returns the area left inside it.
QRect DrawEdge(QPainter& p, QRect area, BevelPanel::Edge edge, int width) {
    if (edge == BevelPanel::Edge::None) return area;
    const bool raised = edge == BevelPanel::Edge::Raised;
    for (int i = 0; i < width; ++i) {
        p.setPen(raised ? Look::kEdgeHighlight : Look::kEdgeShadow);
        p.drawLine(area.topLeft(), area.topRight());
        p.drawLine(area.topLeft(), area.bottomLeft());
        p.setPen(raised ? Look::kEdgeShadow : Look::kEdgeHighlight);
        p.drawLine(area.bottomLeft(), area.bottomRight());
        p.drawLine(area.topRight(), area.bottomRight());
        area.adjust(1, 1, -1, -1);
    }
    return area;
}
}  // namespace

BevelPanel::BevelPanel(Edge outer, Edge inner, int bevelWidth, QWidget* parent)
    : QWidget(parent), outer_(outer), inner_(inner), bevelWidth_(bevelWidth) {
    setAutoFillBackground(true);
}

void BevelPanel::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void BevelPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect area = rect();
    area = DrawEdge(p, area, outer_, 1);
    area = DrawEdge(p, area, inner_, bevelWidth_);
    if (caption_.isEmpty()) return;
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignCenter, caption_);
}
