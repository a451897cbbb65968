// Every edge of the design lies on whole units, and a unit becomes whole pixels, so nothing is
// blurred.
#include "ProgramIcon.h"

#include <QPainter>
#include <array>

#include "Palette.h"

namespace icon {

namespace {

using palette::Colour16;

QColor C(Colour16 colour) {
    return QColor(palette::System16()[colour]);
}

// Face-down cards are grey; the coloured ones are turned up.
constexpr std::array<std::array<Colour16, 4>, 3> kCards{{
    {palette::Red, palette::Grey, palette::Blue, palette::Grey},
    {palette::Grey, palette::Yellow, palette::Grey, palette::Lime},
    {palette::Fuchsia, palette::Grey, palette::Grey, palette::Aqua},
}};

}  // namespace

QImage ProgramIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Maps a rectangle in the 32-unit design to whole pixels at this size.
    auto rect = [size](int x, int y, int w, int h) {
        auto at = [size](int unit) { return unit * size / 32; };
        return QRect(QPoint(at(x), at(y)), QPoint(at(x + w) - 1, at(y + h) - 1));
    };
    // Outlines grow more slowly than the design, so large icons look drawn, not magnified.
    const int line = std::max(1, (size + 24) / 48);
    auto outlined = [&p, line](const QRect& r, Colour16 fill) {
        p.fillRect(r, C(palette::Black));
        p.fillRect(r.adjusted(line, line, -line, -line), C(fill));
    };
    p.fillRect(rect(3, 6, 28, 22), C(palette::Grey));
    outlined(rect(1, 4, 28, 22), palette::White);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            const QRect card = rect(4 + col * 6, 7 + row * 6, 4, 4);
            if (size >= 64) {  // room for an outline, which makes the squares read as cards
                outlined(card, kCards[row][col]);
            } else {
                p.fillRect(card, C(kCards[row][col]));
            }
        }
    }
    return image;
}

}  // namespace icon
