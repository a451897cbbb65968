// The one-player clock and score figures.
#pragma once

#include <cstdint>

inline constexpr int64_t kRunningScoreFactor = 400000;
inline constexpr int64_t kFinalScoreNumerator = 20000000;

// The score shown at a tick; keeps `previous` while no attempt or no second has been counted.
int32_t RunningScore(int32_t found, int32_t seconds, int32_t shots, int32_t previous);

// The score of a finished game. A game won before the first tick counts as one second,
// so the divisor is never zero.
int32_t FinalScore(int32_t seconds, int32_t shots);
