// Backs are drawn without antialiasing so every pixel is one of the 16 system colours exactly.
#include "CardBacks.h"

#include <QPainter>
#include <array>
#include <functional>
#include <stdexcept>
#include <utility>

#include "Palette.h"

namespace backs {

namespace {

using palette::Colour16;

// Builds 48 x 48 card backs by number, plus the picture for an empty place. Back picks a design
// and passes it either to Drawn, which runs a painter routine, or to Patterned, which asks a
// function for the colour of each pixel. Both start from the bevelled card made by Raised and
// touch only the kInside square, so designs work in local coordinates from 0 to 40. Colours go
// through C, which looks them up in the 16-colour system table.
constexpr int kSize = 48;
const QRect kInside(3, 3, 41, 41);  // within the margin, the highlight and the shadow

QColor C(Colour16 colour) {
    return QColor(palette::System16()[colour]);
}

QImage Raised() {
    QImage back(kSize, kSize, QImage::Format_RGB32);
    back.fill(C(palette::Silver));
    QPainter p(&back);
    p.fillRect(2, 2, 43, 1, C(palette::White));
    p.fillRect(2, 2, 1, 43, C(palette::White));
    // Grey goes on after white and so wins the two corners where they meet, (44, 2) and (2, 44).
    // The bevel then encloses exactly pixels 3 to 43, which is kInside.
    p.fillRect(44, 2, 2, 44, C(palette::Grey));
    p.fillRect(2, 44, 44, 2, C(palette::Grey));
    return back;
}

using Pattern = std::function<Colour16(int x, int y)>;

// Leaves the painter with no pen and with this fill as its brush, so a caller that wants lines
// next must set a pen again.
void Disc(QPainter& p, QPoint centre, int radius, Colour16 fill) {
    p.setPen(Qt::NoPen);
    p.setBrush(C(fill));
    p.drawEllipse(centre, radius, radius);
}

void DrawIsland(QPainter& p) {
    p.fillRect(0, 0, 41, 25, C(palette::Aqua));
    p.fillRect(0, 25, 41, 16, C(palette::Blue));
    Disc(p, {32, 8}, 5, palette::Yellow);
    // The first element fixes the type of the list, which lets the others be bare braces of x, y
    // and radius.
    for (auto [x, y, r] : {std::array{6, 6, 3}, {10, 5, 4}, {14, 7, 3}, {22, 13, 2}, {25, 12, 3}})
        Disc(p, {x, y}, r, palette::White);
    p.setPen(C(palette::Navy));
    for (auto [x, y] : {std::pair{3, 29}, {28, 28}, {33, 33}, {5, 36}, {24, 38}, {13, 39}})
        p.drawLine(x, y, x + 3, y);
    p.setPen(Qt::NoPen);
    p.setBrush(C(palette::Olive));
    // The olive ellipse is one pixel lower and slightly larger than the yellow one painted over
    // it, so it remains visible as a darker shore.
    p.drawEllipse(QPoint(19, 33), 12, 4);
    p.setBrush(C(palette::Yellow));
    p.drawEllipse(QPoint(19, 32), 11, 3);
    // The trunk leans so the palm reads as a palm and not as a post.
    p.setPen(QPen(C(palette::Maroon), 2));
    p.drawLine(16, 31, 17, 24);
    p.drawLine(17, 24, 20, 15);
    p.setPen(QPen(C(palette::Green), 2));
    p.drawLine(20, 14, 12, 12);
    p.drawLine(12, 12, 9, 16);
    p.drawLine(20, 14, 28, 12);
    p.drawLine(28, 12, 31, 16);
    p.setPen(QPen(C(palette::Lime), 2));
    p.drawLine(20, 14, 15, 9);
    p.drawLine(20, 14, 25, 9);
    p.drawLine(20, 14, 23, 19);
    p.drawLine(20, 14, 16, 19);
}

void DrawSmile(QPainter& p) {
    p.fillRect(0, 0, 41, 41, C(palette::Teal));
    p.setPen(QPen(C(palette::Black), 1));
    p.setBrush(C(palette::Yellow));
    p.drawEllipse(QPoint(20, 20), 16, 16);
    p.setBrush(C(palette::Black));
    p.drawEllipse(QRect(13, 11, 3, 6));
    p.drawEllipse(QRect(25, 11, 3, 6));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(C(palette::Black), 2));
    // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. Starting at
    // 200 and sweeping 140 ends at 340 and passes 270, the bottom, so the mouth curves upwards.
    p.drawArc(QRect(10, 10, 21, 19), 200 * 16, 140 * 16);
}

void DrawEarth(QPainter& p) {
    p.fillRect(0, 0, 41, 41, C(palette::Black));
    p.setPen(C(palette::White));
    for (auto [x, y] : {std::pair{2, 3}, {37, 2}, {38, 36}, {3, 38}, {36, 19}, {20, 1}})
        p.drawPoint(x, y);
    p.setPen(C(palette::Silver));
    for (auto [x, y] : {std::pair{8, 1}, {33, 8}, {1, 24}, {28, 39}}) p.drawPoint(x, y);
    Disc(p, {20, 20}, 17, palette::Aqua);  // the thin bright rim is the atmosphere
    Disc(p, {20, 20}, 16, palette::Blue);
    // This replaces the clip set by Drawn, which is harmless because the circle spans 4 to 36,
    // inside the 0 to 40 field. It keeps the shading, land and ice off the bright rim.
    p.setClipRegion(QRegion(QRect(4, 4, 33, 33), QRegion::Ellipse));
    Disc(p, {27, 27}, 14, palette::Navy);
    // Covers most of the navy disc, leaving a crescent of night at the lower right. The land below
    // has no outline because Disc left the pen off.
    Disc(p, {18, 18}, 16, palette::Blue);
    p.setBrush(C(palette::Green));
    p.drawPolygon(
        QPolygon({{9, 9}, {17, 6}, {21, 10}, {17, 15}, {19, 21}, {14, 26}, {9, 19}, {6, 14}}));
    p.drawPolygon(QPolygon({{24, 14}, {31, 12}, {35, 17}, {33, 24}, {28, 32}, {25, 26}, {26, 20}}));
    p.setBrush(C(palette::Olive));
    p.drawPolygon(QPolygon({{27, 22}, {31, 21}, {29, 28}}));
    p.setBrush(C(palette::White));
    p.drawEllipse(QRect(11, 3, 14, 3));
    p.drawEllipse(QRect(7, 28, 9, 2));
    p.drawEllipse(QRect(20, 34, 10, 2));
}

QImage Drawn(const std::function<void(QPainter&)>& draw) {
    QImage back = Raised();
    QPainter p(&back);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The clip is set before the shift because it is given in card coordinates; after the shift it
    // would start at 6, 6 instead of 3, 3.
    p.setClipRect(kInside);
    p.translate(kInside.topLeft());
    draw(p);
    return back;
}

QImage Patterned(const Pattern& pattern) {
    QImage back = Raised();
    for (int y = 0; y < kInside.height(); ++y)
        for (int x = 0; x < kInside.width(); ++x)
            back.setPixel(kInside.x() + x, kInside.y() + y, C(pattern(x, y)).rgb());
    return back;
}

}  // namespace

QImage Back(int number) {
    switch (number) {
        case 1:  // a diagonal lattice reads as mesh, not as the check of back 3
            return Patterned([](int x, int y) {
                // Two sets of diagonals, each repeating every 4 pixels: (1, 3) is olive by its
                // sum, (1, 1) by its difference, and (1, 0) is yellow. Adding 40 keeps the
                // difference from going negative and, being a multiple of 4, does not move the
                // lines.
                return (x + y) % 4 == 0 || (x - y + 40) % 4 == 0 ? palette::Olive : palette::Yellow;
            });
        case 2:
            return Drawn(DrawIsland);
        case 3:
            return Patterned(
                [](int x, int y) { return (x + y) % 2 ? palette::White : palette::Olive; });
        case 4:
            return Drawn(DrawSmile);
        case 5:
            return Drawn(DrawEarth);
        case 6:
            // Squares of 4 pixels; 41 is not a multiple of 4, so the last column and row show a
            // one-pixel sliver of an eleventh square.
            return Patterned(
                [](int x, int y) { return (x / 4 + y / 4) % 2 ? palette::Aqua : palette::Teal; });
    }
    throw std::out_of_range("no such back");
}

QImage Empty() {
    QImage empty(kSize, kSize, QImage::Format_RGB32);
    empty.fill(C(palette::White));
    QPainter p(&empty);
    p.fillRect(2, 2, kSize - 4, kSize - 4, C(palette::Silver));
    p.setPen(C(palette::Grey));
    // An outline reaches one pixel beyond the given size, so this one runs from 1 to 46 and leaves
    // a white ring at 0 and 47.
    p.drawRect(1, 1, kSize - 3, kSize - 3);
    return empty;
}

}  // namespace backs
