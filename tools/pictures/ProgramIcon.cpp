// Every edge of the design lies on whole units, and a unit becomes whole pixels, so nothing is blurred.
#include "ProgramIcon.h"

#include "Palette.h"

#include <QPainter>

#include <array>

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
    p.setPen(Qt::NoPen);
    // Maps a rectangle in the 32-unit design to whole pixels at this size.
    auto rect = [size](int x, int y, int w, int h) {
        auto at = [size](int unit) { return unit * size / 32; };
        return QRect(QPoint(at(x), at(y)), QPoint(at(x + w) - 1, at(y + h) - 1));
    };
    const int line = std::max(1, size / 32);
    p.fillRect(rect(4, 7, 28, 22), C(palette::Grey));
    p.fillRect(rect(1, 4, 28, 22), C(palette::Black));
    const QRect sheet = rect(1, 4, 28, 22).adjusted(line, line, -line, -line);
    p.fillRect(sheet, C(palette::White));
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            const QRect card = rect(4 + col * 6, 7 + row * 6, 4, 4);
            p.fillRect(card, C(kCards[row][col]));
            if (size >= 64) {  // room for a bevel, which makes the squares read as cards
                p.fillRect(card.x(), card.y(), card.width(), line, C(palette::White));
                p.fillRect(card.x(), card.y(), line, card.height(), C(palette::White));
                p.fillRect(card.right() - line + 1, card.y(), line, card.height(), C(palette::Black));
                p.fillRect(card.x(), card.bottom() - line + 1, card.width(), line, C(palette::Black));
            }
        }
    }
    return image;
}

}  // namespace icon
