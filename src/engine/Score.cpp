// The one-player clock and score figures, formed in 64 bits.
#include "Score.h"

#include <algorithm>

// Both scores divide by seconds times shots, so slower play or more attempts lower them, and
// integer division drops the fraction.
int32_t RunningScore(int32_t found, int32_t seconds, int32_t shots, int32_t previous) {
    if (seconds == 0 || shots == 0) return previous;
    return static_cast<int32_t>(found * kRunningScoreFactor /
                                (static_cast<int64_t>(seconds) * shots));
}

int32_t FinalScore(int32_t seconds, int32_t shots) {
    const int64_t divisor =
        static_cast<int64_t>(std::max<int32_t>(seconds, 1)) * std::max<int32_t>(shots, 1);
    // 300 seconds and 80 shots give 20000000 / 24000 = 833.
    return static_cast<int32_t>(kFinalScoreNumerator / divisor);
}
