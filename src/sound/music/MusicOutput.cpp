// The fade at a stop, and the two audio streams the tune plays through: our own on the sound
// server, and SDL's where there is none.
#include "MusicOutput.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <span>
#include <thread>

#include "FluidApi.h"
#include "OutputChoice.h"
#include "PulseStream.h"

FadingRender::FadingRender(fluid_synth_t* synth, fluid_player_t* player, int fadeFrames,
                           int drainFrames)
    : synth_(synth),
      player_(player),
      fadeFrames_(std::max(fadeFrames, 0)),
      drainFrames_(drainFrames) {}

void FadingRender::FadeOut() {
    if (phase_.load() != Phase::Sounding) return;
    fadeLeft_ = fadeFrames_;
    silentFrames_.store(0);
    phase_.store(Phase::Fading);  // publishes fadeLeft_ to the rendering thread
}

void FadingRender::Silence() {
    Fluid().fluid_synth_all_sounds_off(synth_, -1);
    silentFrames_.store(0);
    phase_.store(Phase::Silent);
}

float FadingRender::FadeGain(int frame) const {
    // Half a cosine from full to nothing: no corner at either end to be heard.
    const double share = double(fadeFrames_ - frame) / double(fadeFrames_ + 1);
    return static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * share));
}

std::int64_t FadingRender::RenderedFrames() const {
    std::lock_guard lock(marksMutex_);
    return rendered_;
}

int FadingRender::TickAt(std::int64_t frame) const {
    std::lock_guard lock(marksMutex_);
    if (markCount_ == 0) return player_ ? Fluid().fluid_player_get_current_tick(player_) : 0;
    const std::size_t oldest = markCount_ > marks_.size() ? markCount_ - marks_.size() : 0;
    const Mark* before = &marks_[oldest % marks_.size()];
    for (std::size_t i = oldest; i < markCount_; ++i) {
        const Mark& mark = marks_[i % marks_.size()];
        if (mark.frame > frame) {
            // Between two marks the tick moves on evenly enough for a few tens of milliseconds.
            if (mark.frame == before->frame || frame <= before->frame) return before->tick;
            return before->tick +
                   static_cast<int>((mark.tick - before->tick) * (frame - before->frame) /
                                    (mark.frame - before->frame));
        }
        before = &mark;
    }
    return before->tick;
}

void FadingRender::Restore() {
    if (phase_.load() == Phase::Silent) DrainEffects();
    phase_.store(Phase::Sounding);
}

void FadingRender::DrainEffects() {
    // FluidSynth has no call that empties its reverb, so it is run with no voice until two
    // stretches in a row (longer than its delays) would round to nothing at 16 bits. The player
    // is stopped, and picks up its timing afresh at the next play.
    constexpr int kStretch = 4096;
    constexpr float kNothing = 0.5f / 32768.0f;
    std::vector<float> left(kStretch), right(kStretch);
    int quiet = 0;
    for (int done = 0; done < drainFrames_ && quiet < 2; done += kStretch) {
        Fluid().fluid_synth_write_float(synth_, kStretch, left.data(), 0, 1, right.data(), 0, 1);
        float loudest = 0.0f;
        for (int i = 0; i < kStretch; ++i)
            loudest = std::max({loudest, std::abs(left[i]), std::abs(right[i])});
        quiet = loudest < kNothing ? quiet + 1 : 0;
    }
}

void FadingRender::Render(int frames, float* left, float* right, int step) {
    const Phase phase = phase_.load();
    int sounding = 0;
    if (phase != Phase::Silent) {
        if (player_) {
            std::lock_guard lock(marksMutex_);
            marks_[markCount_++ % marks_.size()] = {rendered_,
                                                    Fluid().fluid_player_get_current_tick(player_)};
        }
        Fluid().fluid_synth_write_float(synth_, frames, left, 0, step, right, 0, step);
        sounding = frames;
    }
    {
        std::lock_guard lock(marksMutex_);
        rendered_ += frames;
    }
    if (phase == Phase::Fading) {
        sounding = std::min(frames, fadeLeft_);
        for (int i = 0; i < sounding; ++i, --fadeLeft_) {
            const float gain = FadeGain(fadeFrames_ - fadeLeft_);
            left[i * step] *= gain;
            right[i * step] *= gain;
        }
        if (fadeLeft_ == 0) {
            // Notes still dying away would otherwise sound again, unfaded, when the tune resumes.
            Fluid().fluid_synth_all_sounds_off(synth_, -1);
            phase_.store(Phase::Silent);
        }
    }
    for (int i = sounding; i < frames; ++i) left[i * step] = right[i * step] = 0.0f;
    if (sounding < frames) silentFrames_ += frames - sounding;
}

namespace {

int PullFrames(const StreamShape& shape) {
    return std::clamp(shape.periodsAhead * shape.periodFrames, 256, 32768);
}

// For the streams that cannot take back what they have handed on: the fade is rendered into
// the stream like any sound, and has been heard once it has been followed by a pull of silence
// (shutting an SDL device then waits two pulls for the server to play out what it holds).
// Bounded, should the stream stall.
std::int64_t FadeInStream(FadingRender& render, const StreamShape& shape) {
    render.FadeOut();
    const auto pull = static_cast<std::int64_t>(PullFrames(shape));
    const auto limit = std::chrono::steady_clock::now() +
                       std::chrono::duration<double>(shape.fadeSeconds +
                                                     double(3 * pull) / shape.sampleRate + 0.25);
    while (!(render.Faded() && render.SilentFrames() >= pull) &&
           std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 0;
}

// A stream of our own on the sound server. The server holds `periodsAhead` periods ahead of
// what is heard, refilled a period at a time, so a busy machine never runs it dry; a stop writes
// the fade over what it holds, starting just ahead of what is being heard, and silence after it.
class PulseMusic final : public MusicStream {
  public:
    static std::unique_ptr<MusicStream> Open(std::shared_ptr<PulseConnection> connection,
                                             FadingRender& render, const StreamShape& shape) {
        std::unique_ptr<PulseMusic> self(new PulseMusic(render, shape));
        const pa_sample_spec layout{PA_SAMPLE_FLOAT32NE,
                                    static_cast<std::uint32_t>(shape.sampleRate), 2};
        // The server hands the sink only what it mixes next (kSinkSeconds) and holds the rest in
        // the stream's queue, where a stop can still replace it: it asks for more whenever the
        // queue is a request short of the target, so the queue never falls below the target
        // less a request.
        const std::int64_t ahead =
            std::int64_t(std::max(shape.periodsAhead, 1)) * shape.periodFrames * kFrameBytes;
        const std::int64_t sink = std::llround(kSinkSeconds * shape.sampleRate) * kFrameBytes;
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<std::uint32_t>(-1);
        buffer.tlength = static_cast<std::uint32_t>(ahead);
        buffer.minreq = static_cast<std::uint32_t>(
            std::max<std::int64_t>((ahead - sink) / 2 / kFrameBytes, 1) * kFrameBytes);
        buffer.prebuf = buffer.minreq;
        buffer.fragsize = static_cast<std::uint32_t>(-1);
        PulseMusic* me = self.get();
        self->stream_ = PulseStream::Open(
            std::move(connection), "Música", layout, buffer,
            [me](std::uint8_t* data, std::size_t bytes) { me->Fill(data, bytes); });
        if (!self->stream_) return nullptr;
        return self;
    }

    std::int64_t FadeOut() override {
        std::int64_t fadeEnd = 0;
        std::int64_t unheard = 0;
        {
            PulseConnection::Lock lock(stream_->Connection());
            stream_->StopFillingLocked();
            const std::int64_t start = ReplaceableFrom();
            const auto fadeFrames =
                static_cast<int>(std::min<std::int64_t>(render_.FadeFrames(), given_ - start));
            std::vector<float> replacement(static_cast<std::size_t>(2 * (given_ - start)), 0.0f);
            for (int i = 0; i < fadeFrames; ++i) {
                const float gain = render_.FadeGain(i);
                for (int side = 0; side < 2; ++side)
                    replacement[std::size_t(2 * i + side)] = gain * history_[Slot(start + i, side)];
            }
            stream_->WriteAtLocked(start * kFrameBytes, AsBytes(replacement));
            fadeEnd = start + fadeFrames;
            unheard = given_ - start;
        }
        // Nothing renders any more: what the synthesiser still sounds belongs to the sound
        // that was dropped.
        render_.Silence();
        stream_->AwaitHeard(fadeEnd * kFrameBytes, std::chrono::milliseconds(250));
        return unheard;
    }

    bool Lost() const override { return stream_->Lost(); }

    void Refresh() override {
        PulseConnection::Lock lock(stream_->Connection());
        const std::int64_t start = ReplaceableFrom();
        const std::int64_t end = given_;
        if (start >= end) return;
        given_ = start;
        std::vector<float> fresh(static_cast<std::size_t>(2 * (end - start)));
        Fill(reinterpret_cast<std::uint8_t*>(fresh.data()), fresh.size() * sizeof(float));
        stream_->WriteAtLocked(start * kFrameBytes, AsBytes(fresh));
    }

  private:
    static constexpr std::int64_t kFrameBytes = 2 * sizeof(float);
    // What the sink mixes ahead of what is heard. It takes as much at a time, so a replacement
    // starts that far past what it has taken, and a stop is heard within twice this and the fade.
    static constexpr double kSinkSeconds = 0.020;

    PulseMusic(FadingRender& render, const StreamShape& shape)
        : render_(render),
          shape_(shape),
          history_(static_cast<std::size_t>(2 * (shape.periodsAhead + 2) * shape.periodFrames)) {}

    static std::span<const std::uint8_t> AsBytes(const std::vector<float>& sound) {
        return {reinterpret_cast<const std::uint8_t*>(sound.data()), sound.size() * sizeof(float)};
    }

    // Locked: the first frame that can still be replaced: past what the sink has taken, by
    // what it may take at once before the write reaches the server, and within what is held
    // here.
    std::int64_t ReplaceableFrom() {
        const std::optional<PulseStream::Position> now = stream_->NowLocked();
        if (!now) return given_;
        const std::int64_t margin = std::llround((kSinkSeconds + 0.005) * shape_.sampleRate);
        const auto kept = static_cast<std::int64_t>(history_.size() / 2);
        return std::clamp(now->taken / kFrameBytes + margin,
                          std::max<std::int64_t>(given_ - kept, 0), given_);
    }

    std::size_t Slot(std::int64_t frame, int side) const {
        return static_cast<std::size_t>(frame % static_cast<std::int64_t>(history_.size() / 2)) *
                   2 +
               static_cast<std::size_t>(side);
    }

    // On the connection's thread.
    void Fill(std::uint8_t* data, std::size_t bytes) {
        const auto frames = static_cast<int>(bytes / kFrameBytes);
        scratch_.resize(static_cast<std::size_t>(2 * frames));
        render_.Render(frames, scratch_.data(), scratch_.data() + 1, 2);
        std::memcpy(data, scratch_.data(), bytes);
        // Into the history, in at most two pieces where it wraps round.
        for (std::size_t done = 0; done < scratch_.size();) {
            const std::size_t at = Slot(given_, 0);
            const std::size_t piece = std::min(scratch_.size() - done, history_.size() - at);
            std::copy_n(scratch_.begin() + static_cast<std::ptrdiff_t>(done), piece,
                        history_.begin() + static_cast<std::ptrdiff_t>(at));
            done += piece;
            given_ += static_cast<std::int64_t>(piece / 2);
        }
    }

    FadingRender& render_;
    const StreamShape shape_;
    // What was given to the server, frame by frame, back over more than it holds; and the
    // frames given in all. On the connection's thread, or under its lock.
    std::vector<float> history_;
    std::vector<float> scratch_;
    std::int64_t given_ = 0;
    std::unique_ptr<PulseStream> stream_;
};

// A device of our own on SDL, which converts our float frames to whatever the server takes.
class SdlStream final : public MusicStream {
  public:
    static std::unique_ptr<MusicStream> Open(FadingRender& render, const StreamShape& shape) {
        SDL_AudioSpec wanted{};
        wanted.freq = static_cast<int>(shape.sampleRate);
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 2;
        wanted.samples = static_cast<Uint16>(PullFrames(shape));
        wanted.callback = &SdlStream::Pull;
        wanted.userdata = &render;
        const SDL_AudioDeviceID device = SdlAudio::OpenOutput(wanted);
        if (device == 0) return nullptr;
        return std::unique_ptr<MusicStream>(new SdlStream(device, render, shape));
    }

    ~SdlStream() override { SdlAudio::CloseOutput(device_); }

    std::int64_t FadeOut() override { return FadeInStream(render_, shape_); }

  private:
    SdlStream(SDL_AudioDeviceID device, FadingRender& render, const StreamShape& shape)
        : device_(device), render_(render), shape_(shape) {}

    static void Pull(void* render, Uint8* stream, int bytes) {
        auto* frames = reinterpret_cast<float*>(stream);
        static_cast<FadingRender*>(render)->Render(bytes / int(2 * sizeof(float)), frames,
                                                   frames + 1, 2);
    }

    const SDL_AudioDeviceID device_;
    FadingRender& render_;
    const StreamShape shape_;
};

}  // namespace

OpenedStream MusicStream::OpenFirst(const std::vector<std::string>& drivers, FadingRender& render,
                                    SdlAudio& sdl, const StreamShape& shape) {
    const auto allowed = [&drivers](const char* name) {
        return std::find(drivers.begin(), drivers.end(), name) != drivers.end();
    };
    OpenedStream opened;
    OutputWays ways;
    if (allowed("pulse"))
        ways.server = [&](std::shared_ptr<PulseConnection> server) {
            opened.stream = PulseMusic::Open(std::move(server), render, shape);
            opened.driver = "pulse";
            return opened.stream != nullptr;
        };
    if (allowed("sdl2"))
        ways.sdl = [&] {
            opened.stream = SdlStream::Open(render, shape);
            opened.driver = "sdl2";
            return opened.stream != nullptr;
        };
    opened.failure = OpenOutput(ways, sdl);
    return opened;
}
