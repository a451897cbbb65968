// The engraved look: which side of each bevel is dark and which is light.
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "Bevel.h"
#include "BevelPanel.h"

namespace {

const QColor kDark(128, 128, 128);
const QColor kLight(255, 255, 255);
// Differs from both bevel colours, so a pixel the widget left unpainted can be recognised.
const QColor kUnder(Qt::black);

struct Probe {
    QPoint at;
    QColor colour;
};

// Paints `widget` over a black host and checks the probed pixels.
void ExpectPixels(QWidget* widget, QSize size, const std::vector<Probe>& probes, const char* what) {
    QWidget host;
    QPalette black = host.palette();
    black.setColor(QPalette::Window, kUnder);
    host.setPalette(black);
    host.setAutoFillBackground(true);
    // The host now owns the widget and deletes it on return, which is why callers can pass a bare
    // `new`.
    widget->setParent(&host);
    widget->setGeometry(QRect(QPoint(0, 0), size));
    host.resize(size);
    // Grabbing renders the host and its child into a pixmap without showing a window.
    const QImage image = host.grab().toImage();
    for (const Probe& probe : probes)
        EXPECT_EQ(image.pixelColor(probe.at), probe.colour)
            << what << " at " << probe.at.x() << "," << probe.at.y();
}

}  // namespace

TEST(Bevel, ShadowAboveAndLeftHighlightBelowAndRightNothingInside) {
    // The line is two pixels thick: row 0 is the shadow and row 1 the highlight.
    ExpectPixels(new Bevel(Bevel::Shape::TopLine), {10, 2}, {{{5, 0}, kDark}, {{5, 1}, kLight}},
                 "top line");
    ExpectPixels(new Bevel(Bevel::Shape::LeftLine), {2, 10}, {{{0, 5}, kDark}, {{1, 5}, kLight}},
                 "left line");
    // In a 10 by 10 frame the far edges are row and column 9; the centre has to stay black, as
    // only the outline is drawn.
    ExpectPixels(
        new Bevel(Bevel::Shape::Frame), {10, 10},
        {{{5, 0}, kDark}, {{0, 5}, kDark}, {{5, 9}, kLight}, {{9, 5}, kLight}, {{5, 5}, kUnder}},
        "frame");
}

TEST(BevelPanel, LoweredOutsideRaisedInside) {
    using Edge = BevelPanel::Edge;
    // With bevels one pixel wide, the outer ring lies at 0 and 11 and the inner one at 1 and 10.
    // Raised swaps the colours, so the top reads dark then light, and the right side, going
    // inwards, light then dark.
    ExpectPixels(new BevelPanel(Edge::Lowered, Edge::Raised, 1), {12, 12},
                 {{{5, 0}, kDark}, {{11, 5}, kLight}, {{5, 1}, kLight}, {{10, 5}, kDark}}, "panel");
}
