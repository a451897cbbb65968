// The program icon: a small board of cards on a shadowed white sheet, at any square size.
#pragma once

#include <QImage>

namespace icon {

// Drawn afresh at `size` from a 32-unit design, so large sizes stay crisp; 16 colours plus
// transparency.
QImage ProgramIcon(int size);

}  // namespace icon
