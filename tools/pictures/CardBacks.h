// The six card backs and the empty place, drawn pixel by pixel in the 16 system colours.
#pragma once

#include <QImage>

namespace backs {

// Back `number` (1 to 6), true colour but using only the 16 system colours.
QImage Back(int number);
// A removed card: an engraved outline on the silver board.
QImage Empty();

}  // namespace backs
