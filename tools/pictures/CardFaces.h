// Card faces: a white card with a grey frame and one emoji motif in the middle, in true colour.
#pragma once

#include <QImage>
#include <QString>

namespace faces {

// The framed white card; 48 x `height`.
QImage BlankFace(int height);
// The motif drawn on a blank face; fails loudly when the emoji font is missing.
QImage Face(const QString& emoji, int height);

}  // namespace faces
