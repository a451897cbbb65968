// Draws the engraved look: shadow above and left, highlight below and right.
#include "Bevel.h"

#include <QPainter>

#include "Look.h"

// Pairs one-pixel shadow and highlight lines so that an edge looks sunken; the shape is chosen at
// construction, the lines' length at each paint from the current size.
Bevel::Bevel(Shape shape, QWidget* parent) : QWidget(parent), shape_(shape) {
    // Mouse events go to whatever lies beneath, so a frame laid over controls does not block them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Bevel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // drawLine includes both end points: a width of 100 spans x 0 to 99.
    const int right = width() - 1;
    const int bottom = height() - 1;
    switch (shape_) {
        case Shape::LeftLine:
            p.setPen(Look::kEdgeShadow);
            p.drawLine(0, 0, 0, bottom);
            p.setPen(Look::kEdgeHighlight);
            p.drawLine(1, 0, 1, bottom);
            break;
        case Shape::TopLine:
            p.setPen(Look::kEdgeShadow);
            p.drawLine(0, 0, right, 0);
            p.setPen(Look::kEdgeHighlight);
            p.drawLine(0, 1, right, 1);
            break;
        case Shape::Frame:
            p.setPen(Look::kEdgeShadow);
            p.drawLine(0, 0, right, 0);
            p.drawLine(0, 0, 0, bottom);
            // Drawn second, the highlight takes the top-right and bottom-left corner pixels from
            // the shadow.
            p.setPen(Look::kEdgeHighlight);
            p.drawLine(0, bottom, right, bottom);
            p.drawLine(right, 0, right, bottom);
            break;
    }
}
