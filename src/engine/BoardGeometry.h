// Board dimensions and the cell coordinate shared by the engine and the window.
#pragma once

#include <cstdint>

inline constexpr int kColumns = 12;
inline constexpr int kRows = 8;
inline constexpr int kCells = kColumns * kRows;
inline constexpr int kPairs = kCells / 2;
inline constexpr int kPictureCount = 75;

struct Cell {
    int col = 0;
    int row = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};
