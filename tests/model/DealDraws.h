// The session's chance, handed to the program and to the model alike: each deal of the session
// draws from a generator of its own, seeded by the session and the deal's number, so that a step
// taken out of a session leaves the other deals as they were.
#pragma once

#include <cstdint>
#include <random>

#include "RandomSource.h"

class DealDraws final : public RandomSource {
  public:
    explicit DealDraws(uint32_t session) : session_(session) { Begin(); }

    int32_t Next(int32_t n) override {
        const auto drawn = static_cast<int32_t>(generator_() % static_cast<uint32_t>(n));
        // A deal's last draw is out of one entry: the next draw begins the next deal.
        if (n == 1) {
            ++deal_;
            Begin();
        }
        return drawn;
    }

  private:
    void Begin() { generator_.seed(session_ * 2654435761u + deal_ * 40503u + 1u); }

    uint32_t session_;
    uint32_t deal_ = 0;
    std::mt19937 generator_;
};
