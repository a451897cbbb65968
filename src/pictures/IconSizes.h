// The sizes the program's icon is drawn at, each from the same design. The build reads this
// list too (cmake/Counts.cmake), for the resources and the installed icons.
#pragma once

#include <array>

inline constexpr std::array kIconSizes{32, 48, 64, 128, 256};
