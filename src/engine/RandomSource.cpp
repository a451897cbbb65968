// The clock-seeded generator of a real run.
#include "RandomSource.h"

#include <cassert>
#include <chrono>

ClockSeededRandom::ClockSeededRandom()
    : generator_(static_cast<uint32_t>(
          std::chrono::high_resolution_clock::now().time_since_epoch().count())) {}

int32_t ClockSeededRandom::Next(int32_t n) {
    assert(n >= 1);
    return std::uniform_int_distribution<int32_t>(0, n - 1)(generator_);
}
