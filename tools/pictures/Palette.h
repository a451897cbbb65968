// The system colours every picture is built from, and turning true-colour art into indexed
// pictures.
#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

namespace palette {

// In the order a 4-bit bitmap's colour table stores them.
enum Colour16 {
    Black,
    Maroon,
    Green,
    Olive,
    Navy,
    Purple,
    Teal,
    Silver,
    Grey,
    Red,
    Lime,
    Yellow,
    Blue,
    Fuchsia,
    Aqua,
    White
};

QList<QRgb> System16();
// The first and the last ten entries of the 256-colour system palette.
QList<QRgb> SystemHead10();
QList<QRgb> SystemTail10();

// A full 256-entry table: the 20 system colours around `count` colours chosen for `images`.
QList<QRgb> SharedPalette(const QList<QImage>& images);
// `count` colours chosen for one image alone; fully transparent pixels are left out.
QList<QRgb> OwnPalette(const QImage& image, int count = 256);

// Nearest colour for every pixel, without dithering so flat shapes stay flat.
QImage ToIndexed(const QImage& image, const QList<QRgb>& table);

// Lone pixels that match no neighbour take the colour most of their neighbours share: with only
// 16 colours, shading leaves stray dots along edges that read as dirt at 48 pixels.
QImage WithoutSpeckles(const QImage& indexed);

}  // namespace palette
