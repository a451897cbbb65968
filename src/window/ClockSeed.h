// The seed of a run's deals: the time of day, taken once at start.
#pragma once

#include <chrono>
#include <cstdint>

inline uint32_t ClockSeed() {
    return static_cast<uint32_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}
