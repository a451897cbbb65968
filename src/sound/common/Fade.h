// The one curve every fade of the game's sound follows.
#pragma once

#include <cmath>
#include <numbers>

// The gain at the `frame`th of a fade out over `frames` frames: half a cosine from full to
// nothing, with no corner at either end to be heard.
inline float FadeGain(int frame, int frames) {
    const double share = double(frames - frame) / double(frames + 1);
    return static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * share));
}
