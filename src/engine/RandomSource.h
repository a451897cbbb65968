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

// The generator of a real run; the caller seeds it once (the window, from the clock).
class MersenneRandom final : public RandomSource {
  public:
    explicit MersenneRandom(uint32_t seed) : generator_(seed) {}
    int32_t Next(int32_t n) override;

  private:
    std::mt19937 generator_;
};
