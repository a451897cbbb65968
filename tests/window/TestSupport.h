// Helpers shared by the window tests: a known deal, and answering modal boxes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "MusicPlayer.h"
#include "RandomSource.h"

// Plays back fixed draws, then counts up so a later deal still finds 48 distinct pictures.
// The in-order deal puts picture t % 48 + 1 at position t = column * 8 + row (its draws for
// the shuffle are all 0), so a cell and the one six columns to its right match.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<int32_t> draws) : draws_(std::move(draws)) {}
    int32_t Next(int32_t n) override {
        if (next_ < draws_.size()) {
            const int32_t v = draws_[next_++];
            return v < n ? v : 0;
        }
        return afterwards_++ % n;
    }
    static std::unique_ptr<RandomSource> InOrder() {
        std::vector<int32_t> draws;
        for (int i = 0; i < 48; ++i) draws.push_back(i);
        for (int i = 0; i < 96; ++i) draws.push_back(0);
        return std::make_unique<ScriptedRandom>(std::move(draws));
    }

private:
    std::vector<int32_t> draws_;
    std::size_t next_ = 0;
    int32_t afterwards_ = 0;
};

// Waits for the next modal window, hands it to `handle` (which must close it), and
// gives up after a few seconds so a missing box fails the test instead of hanging it.
inline void HandleNextModal(std::function<void(QWidget*)> handle, int waitedMs = 0) {
    QTimer::singleShot(20, [handle, waitedMs] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            handle(modal);
        } else if (waitedMs < 5000) {
            HandleNextModal(handle, waitedMs + 20);
        }
    });
}

// The tune opens and plays without any sound device: nothing pulls its samples.
inline quelvara::sound::MusicPlayerOptions SilentMusic() {
    quelvara::sound::MusicPlayerOptions options;
    options.manualRendering = true;
    return options;
}
