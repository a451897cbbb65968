// The pairs of a deal, for the programs that play a game through to its end as a player who
// knows the cards would.
#pragma once

#include <array>
#include <map>
#include <vector>

#include "BoardGeometry.h"
#include "GameState.h"

using Pair = std::array<Cell, 2>;

// Every picture's two cells, in the order of the pictures' numbers.
inline std::vector<Pair> Pairs(const GameState& s) {
    std::map<int, std::vector<Cell>> byPicture;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) byPicture[s.Cards[c][r]].push_back({c, r});
    std::vector<Pair> pairs;
    for (const auto& [picture, cells] : byPicture) pairs.push_back({cells[0], cells[1]});
    return pairs;
}
