// The recording output: its streams render only when the test pulls.
#include "RecordedTune.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <utility>

// Stands in for the sound card in tests. Open wraps each stream in a Stream that shares ownership
// of the tune, so the mutex it locks on closing still exists. In the Recorded kind nothing renders
// until Pull asks, while in the Real kind the calls pass on to the game's output. The mutex guards
// the renderer pointer, the streaming flag and the stored fade, which the player and the test both
// use.
class RecordedTune::Stream final : public MusicStream {
  public:
    Stream(std::shared_ptr<RecordedTune> tune, FadingRender& render,
           std::unique_ptr<MusicStream> real)
        : tune_(std::move(tune)), render_(render), real_(std::move(real)) {}

    ~Stream() override {
        std::lock_guard lock(tune_->mutex_);
        tune_->streaming_ = false;
        tune_->changed_.notify_all();
    }

    // The fade is heard at once: it is recorded now, ahead of anything pulled later.
    std::int64_t FadeOut() override {
        if (real_) return real_->FadeOut();
        std::lock_guard lock(tune_->mutex_);
        render_.FadeOut();
        // The 64 extra frames carry the recording a little past the fade's own length.
        const int frames = render_.FadeFrames() + 64;
        std::vector<float> sound(static_cast<std::size_t>(2 * frames));
        render_.Render(frames, sound.data(), sound.data() + 1, 2);
        tune_->faded_.insert(tune_->faded_.end(), sound.begin(), sound.end());
        return 0;
    }
    void Refresh() override {
        if (real_) real_->Refresh();
    }
    bool Lost() const override { return real_ && real_->Lost(); }

  private:
    std::shared_ptr<RecordedTune> tune_;
    FadingRender& render_;
    std::unique_ptr<MusicStream> real_;
};

OpenedStream RecordedTune::Open(const std::vector<Output>& allowed, FadingRender& render,
                                const StreamShape& shape) {
    OpenedStream opened;
    if (kind_ == Kind::Real) {
        opened = GameMusicOutputs().Open(allowed, render, shape);
        // A failed open returns before any state changes, so nobody waiting is told of a stream.
        if (!opened.stream) return opened;
    } else {
        opened = {nullptr, allowed.empty() ? Output::Server : allowed.front(), OutputFailure::None};
    }
    std::lock_guard lock(mutex_);
    render_ = &render;
    streaming_ = true;
    changed_.notify_all();
    // Needs the tune to be owned by a shared_ptr already, or shared_from_this throws.
    opened.stream = std::make_unique<Stream>(shared_from_this(), render, std::move(opened.stream));
    return opened;
}

std::vector<std::int16_t> RecordedTune::Pull(int frames) {
    std::vector<float> sound(static_cast<std::size_t>(std::max(frames, 0)) * 2);
    {
        std::lock_guard lock(mutex_);
        // Counts floats, two a frame: with 150 stored, Pull(100) wants 200, takes those 150 and
        // renders the other 25 frames from offset 150.
        const std::size_t fade = std::min(faded_.size(), sound.size());
        std::copy_n(faded_.begin(), fade, sound.begin());
        faded_.erase(faded_.begin(), faded_.begin() + static_cast<std::ptrdiff_t>(fade));
        if (streaming_ && kind_ == Kind::Recorded && fade < sound.size())
            render_->Render(static_cast<int>((sound.size() - fade) / 2), sound.data() + fade,
                            sound.data() + fade + 1, 2);
    }
    std::vector<std::int16_t> out(sound.size());
    std::transform(sound.begin(), sound.end(), out.begin(), [](float s) {
        // Clamping first keeps loud sound from overflowing 16 bits: 1.5 becomes 32767 and -1.5
        // becomes -32767.
        return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    return out;
}

bool RecordedTune::WaitForStream(bool open, std::chrono::milliseconds within) {
    std::unique_lock lock(mutex_);
    // Returns at once if the state already holds, and false if the time runs out first.
    return changed_.wait_for(lock, within, [&] { return streaming_ == open; });
}

int RecordedTune::Tick() const {
    std::lock_guard lock(mutex_);
    // Closing a stream leaves render_ set, so the place can still be read after a stop.
    return render_ ? fluid_player_get_current_tick(render_->Player()) : 0;
}

int RecordedTune::TotalTicks() const {
    std::lock_guard lock(mutex_);
    return render_ ? fluid_player_get_total_ticks(render_->Player()) : 0;
}

std::string RecordedTune::SoundFontName() const {
    std::lock_guard lock(mutex_);
    fluid_sfont_t* font = render_ ? fluid_synth_get_sfont(render_->Synth(), 0) : nullptr;
    return font ? fluid_sfont_get_name(font) : "";
}

MusicPlayerOptions RecordedBy(const std::shared_ptr<RecordedTune>& tune, double sampleRate) {
    MusicPlayerOptions options;
    options.streams = tune;
    options.sampleRate = sampleRate;
    return options;
}
