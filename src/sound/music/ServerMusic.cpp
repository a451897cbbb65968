// The tune's stream on the sound server: refilled a period at a time, its fade written over what
// the server holds.
#include "ServerMusic.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace {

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

}  // namespace

std::unique_ptr<MusicStream> OpenServerMusic(std::shared_ptr<PulseConnection> server,
                                             FadingRender& render, const StreamShape& shape) {
    return PulseMusic::Open(std::move(server), render, shape);
}
