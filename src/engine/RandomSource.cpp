// The Mersenne Twister behind the deal of a real run.
#include "RandomSource.h"

#include <cassert>

int32_t MersenneRandom::Next(int32_t n) {
    assert(n >= 1);
    return std::uniform_int_distribution<int32_t>(0, n - 1)(generator_);
}
