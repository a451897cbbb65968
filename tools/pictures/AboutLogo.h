// The About dialog's wordmark: two cards and the name, 120 x 31, on a transparent background.
#pragma once

#include <QImage>

namespace logo {

// True colour with an alpha channel that is either 0 or 255.
QImage AboutLogo();

}  // namespace logo
