// Where the engine's chance comes from: uniform integers over 0..n-1.
#pragma once

#include <cstdint>
#include <random>

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // n >= 1; returns a value in [0, n).
    virtual int32_t Next(int32_t n) = 0;
};

// The generator of a real run, seeded once from the clock.
class ClockSeededRandom final : public RandomSource {
public:
    ClockSeededRandom();
    explicit ClockSeededRandom(uint32_t seed) : generator_(seed) {}
    int32_t Next(int32_t n) override;

private:
    std::mt19937 generator_;
};
