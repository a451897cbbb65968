// Card faces: a white card with a grey frame and one emoji motif in the middle, in true colour.
#pragma once

#include <QImage>
#include <QString>

namespace faces {

// The framed white card; 48 x `height`.
QImage BlankFace(int height);
// Hard edges suit faces bound for 16 colours, where a blended rim would become a ragged row of
// odd colours; brightening lets golds and oranges settle on yellow and red rather than olive.
enum class Edges { Smooth, Hard, HardBright };

// The motif drawn on a blank face; fails loudly when the emoji font is missing.
QImage Face(const QString& emoji, int height, Edges edges);

}  // namespace faces
