// Emoji glyphs are drawn large, trimmed to their ink and scaled down, so every motif fills the card
// alike.
#include "CardFaces.h"

#include <QFont>
#include <QFontInfo>
#include <QPainter>
#include <algorithm>
#include <stdexcept>

namespace faces {

namespace {

// Turns an emoji into a framed card picture. Face runs the whole path: Glyph renders the emoji on
// a large transparent canvas, InkBounds finds the part that was painted, and that part is scaled
// into a 38-pixel box, optionally hardened, and centred on a BlankFace. A missing font or an emoji
// that leaves no ink ends in an exception instead of an empty card.
constexpr int kWidth = 48;
constexpr int kMotifBox = 38;  // inside the 44-pixel field, leaving a little white round the motif
const QString kEmojiFamily = QStringLiteral("Noto Color Emoji");

QFont EmojiFont() {
    QFont font(kEmojiFamily);
    font.setPixelSize(109);  // the font's own bitmap size, so nothing is resampled twice
    // Qt quietly substitutes another family when the requested one is absent, so the family
    // actually chosen has to be compared.
    if (QFontInfo(font).family() != kEmojiFamily)
        throw std::runtime_error("the Noto Color Emoji font is not installed");
    return font;
}

QImage Glyph(const QString& emoji) {
    QImage canvas(220, 220, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setFont(EmojiFont());
    painter.drawText(canvas.rect(), Qt::AlignCenter, emoji);
    painter.end();
    return canvas;
}

QRect InkBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 24) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Every pixel either fully motif or fully card.
QImage Hardened(const QImage& motif, bool brighten) {
    // Glyph's canvas holds colours multiplied by alpha. Converting first restores the full colour,
    // so forcing a half-covered pixel to opaque does not darken it.
    QImage hard = motif.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < hard.height(); ++y) {
        for (int x = 0; x < hard.width(); ++x) {
            const QRgb pixel = hard.pixel(x, y);
            if (qAlpha(pixel) < 128) {
                hard.setPixel(x, y, 0);
                continue;
            }
            if (!brighten) {
                hard.setPixel(x, y, pixel | 0xff000000);
                continue;
            }
            QColor colour = QColor::fromRgb(pixel | 0xff000000).toHsv();
            // Saturation 200 becomes 250 and value 200 becomes 240, while 220 would overshoot in
            // both and is capped at 255. Greys have zero saturation and stay grey.
            colour.setHsv(colour.hue(), std::min(255, colour.saturation() * 5 / 4),
                          std::min(255, colour.value() * 6 / 5));
            hard.setPixel(x, y, colour.rgb());
        }
    }
    return hard;
}

}  // namespace

QImage BlankFace(int height) {
    QImage face(kWidth, height, QImage::Format_RGB32);
    face.fill(Qt::white);
    QPainter painter(&face);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(1, 1, kWidth - 3, height - 3);
    return face;
}

QImage Face(const QString& emoji, int height, Edges edges) {
    const QImage glyph = Glyph(emoji);
    const QRect ink = InkBounds(glyph);
    if (ink.isEmpty()) throw std::runtime_error("no glyph for motif " + emoji.toStdString());
    QImage motif =
        glyph.copy(ink).scaled(kMotifBox, kMotifBox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Hardening must follow the scaling, since smooth scaling creates new half-transparent edge
    // pixels.
    if (edges != Edges::Smooth) motif = Hardened(motif, edges == Edges::HardBright);
    QImage face = BlankFace(height);
    QPainter painter(&face);
    // An ink area of 100 x 50 scales to 38 x 19 and, on a card 48 high, lands at 5, 14.
    painter.drawImage((kWidth - motif.width()) / 2, (height - motif.height()) / 2, motif);
    return face;
}

}  // namespace faces
