// Drawn on the dialog's white and then cut free, so antialiased edges blend into that white.
#include "AboutLogo.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace logo {

namespace {

// Paints a small wordmark into an in-memory image and returns it with the white background cut
// away. AboutLogo works back to front: two tilted cards through DrawCard, a red ring in the middle
// of the front card, then the name over its own pale shadow. DrawCard saves and restores the
// painter, so its shift, rotation, pen and brush do not leak into the next step.
void DrawCard(QPainter& p, const QRectF& card, const QColor& face, double angle) {
    p.save();
    p.translate(card.center());
    p.rotate(angle);
    const QRectF local(-card.width() / 2, -card.height() / 2, card.width(), card.height());
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    p.setBrush(QColor(128, 128, 128));
    // The offset is applied in the rotated frame, so the shadow turns with its card.
    p.drawRoundedRect(local.translated(1.5, 1.5), 2.5, 2.5);
    p.setPen(QPen(QColor(0, 96, 96), 1));
    p.setBrush(face);
    p.drawRoundedRect(local, 2.5, 2.5);
    p.restore();
}

}  // namespace

QImage AboutLogo() {
    QImage image(120, 31, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    DrawCard(p, QRectF(3, 5, 15, 21), QColor(0, 160, 160), -12);
    DrawCard(p, QRectF(11, 4, 15, 21), QColor(255, 214, 0), 9);
    p.setPen(QPen(QColor(200, 30, 30), 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(18.6, 14.6), 3.6, 3.6);

    QFont font(QStringLiteral("Comic Neue"));
    font.setBold(true);
    font.setPixelSize(23);
    p.setFont(font);
    const QRect textBox(30, 0, 90, 29);
    p.setPen(QColor(192, 192, 192));
    p.drawText(textBox.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Quelvara"));
    QLinearGradient ink(0, 6, 0, 26);
    ink.setColorAt(0, QColor(0, 150, 150));
    ink.setColorAt(1, QColor(0, 70, 90));
    p.setPen(QPen(QBrush(ink), 1));
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quelvara"));
    // The painter must let go of the image before the loop below rewrites its pixels.
    p.end();

    // Only pure white is cleared; an edge pixel of 0xfefefe stays opaque.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == 0xffffff) image.setPixel(x, y, 0);
    return image;
}

}  // namespace logo
