// A random source that plays back a fixed script of draws, over and over.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "RandomSource.h"

class ScriptedRandom final : public RandomSource {
  public:
    explicit ScriptedRandom(std::vector<int32_t> draws) : draws_(std::move(draws)) {}

    int32_t Next(int32_t n) override {
        const int32_t v = draws_[next_++ % draws_.size()];
        if (v < 0 || v >= n) throw std::out_of_range("scripted draw out of range");
        requests_.push_back(n);
        return v;
    }

    // Picture draws, then 96 zero shuffle draws that deal the deck in order.
    static std::vector<int32_t> DealInOrder(std::vector<int32_t> pictureDraws) {
        pictureDraws.insert(pictureDraws.end(), 96, 0);
        return pictureDraws;
    }

    // The draws 0..47 then zeros: pictures 1..48, dealt in order, at every deal. The in-order deal
    // puts picture t % 48 + 1 at position t = column * 8 + row, so a cell and the one six columns
    // to its right match.
    static ScriptedRandom InOrder() {
        std::vector<int32_t> draws;
        for (int i = 0; i < 48; ++i) draws.push_back(i);
        return ScriptedRandom(DealInOrder(std::move(draws)));
    }

    // The same, as the source a window is made with.
    static std::unique_ptr<RandomSource> InOrderSource() {
        return std::make_unique<ScriptedRandom>(InOrder());
    }

    // The range of each draw asked for so far.
    const std::vector<int32_t>& Requests() const { return requests_; }

  private:
    std::vector<int32_t> draws_;
    std::size_t next_ = 0;
    std::vector<int32_t> requests_;
};
