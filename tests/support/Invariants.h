// The game's invariants, checked on the engine's state after every step of random play.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "GameState.h"

namespace stress {

inline int CountCells(const GameState& s, bool needFaceUp) {
    int n = 0;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) n += s.Present[c][r] && (!needFaceUp || s.FaceUp[c][r]);
    return n;
}

// 48 distinct pictures, each twice, all face down.
inline ::testing::AssertionResult FreshDeal(const GameState& s) {
    std::map<int32_t, int> seen;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            if (!s.Present[c][r] || s.FaceUp[c][r])
                return ::testing::AssertionFailure() << "cell not a fresh back";
            ++seen[s.Cards[c][r]];
        }
    if (seen.size() != kPairs) return ::testing::AssertionFailure() << seen.size() << " pictures";
    for (const auto& [picture, count] : seen)
        if (picture < 1 || picture > kPictureCount || count != 2)
            return ::testing::AssertionFailure() << "picture " << picture << " x" << count;
    return ::testing::AssertionSuccess();
}

// Pairs found so far: a pair is counted when found and removed at the next right click, or at
// once for the last one.
inline int32_t PairsFound(const GameState& s) {
    return s.Players == 1 ? s.Found : s.PlayerPairs[0] + s.PlayerPairs[1];
}

// `gameEnds` counts end-of-game messages and rankings since the deal; `progressSteps` the
// steps of the progress bars since they were last reset; either is negative when not known.
inline ::testing::AssertionResult Consistent(const GameState& s, int gameEnds, int progressSteps) {
    const int up = CountCells(s, true);
    if (!s.ShowingAll && up > 2) return ::testing::AssertionFailure() << up << " cards up";
    const int removedPairs = (kCells - CountCells(s, false)) / 2;
    const int32_t found = PairsFound(s);
    if (found < removedPairs || found > removedPairs + 1)
        return ::testing::AssertionFailure() << found << " found, " << removedPairs << " removed";
    if (progressSteps >= 0 && progressSteps != found)
        return ::testing::AssertionFailure() << "progress " << progressSteps;
    const bool over = found == kPairs;
    if (gameEnds >= 0 && gameEnds != (over ? 1 : 0))
        return ::testing::AssertionFailure() << gameEnds << " game ends with " << found;
    if (over && removedPairs != kPairs) return ::testing::AssertionFailure() << "last pair left";
    return ::testing::AssertionSuccess();
}

// A player with a memory: the partner of the first card when one is up.
inline std::optional<Cell> PartnerOfFirstCard(const GameState& s) {
    if (s.WaitingFirst) return std::nullopt;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            if (s.Present[c][r] && !(c == s.FirstCol && r == s.FirstRow) &&
                s.Cards[c][r] == s.FirstImage)
                return Cell{c, r};
    return std::nullopt;
}

}  // namespace stress
