// The tune's stream on the sound server: refilled a period at a time, its fade written over what
// the server holds.
#include "ServerMusic.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "ServerStream.h"

namespace {

// The server holds `periodsAhead` periods ahead of what is heard, refilled a period at a time, so
// a busy machine never runs it dry; a stop writes the fade over what it holds, starting just
// ahead of what is being heard, and silence after it.
class ServerMusic final : public MusicStream {
  public:
    static std::unique_ptr<MusicStream> Open(std::shared_ptr<ServerConnection> connection,
                                             FadingRender& render, const StreamShape& shape) {
        std::unique_ptr<ServerMusic> self(new ServerMusic(render, shape));
        const pa_sample_spec layout{PA_SAMPLE_FLOAT32NE,
                                    static_cast<std::uint32_t>(shape.sampleRate), 2};
        // The server hands the sink only what it mixes next and holds the rest in the stream's
        // queue, where a stop can still replace it: it asks for more whenever the queue is a
        // request short of the target, so the queue never falls below the target less a request.
        const std::int64_t ahead =
            std::int64_t(std::max(shape.periodsAhead, 1)) * shape.periodFrames;
        const auto sink = static_cast<std::int64_t>(std::llround(
            std::chrono::duration<double>(ServerStream::kSinkMargin).count() * shape.sampleRate));
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<std::uint32_t>(-1);
        buffer.tlength = static_cast<std::uint32_t>(ahead * kFrameBytes);
        buffer.minreq =
            static_cast<std::uint32_t>(std::max<std::int64_t>((ahead - sink) / 2, 1) * kFrameBytes);
        buffer.prebuf = buffer.minreq;
        buffer.fragsize = static_cast<std::uint32_t>(-1);
        ServerMusic* me = self.get();
        self->stream_ = ServerStream::Open(
            std::move(connection), "Música", layout, buffer,
            [me](std::uint8_t* data, std::size_t bytes) { me->Fill(data, bytes); });
        if (!self->stream_) return nullptr;
        return self;
    }

    std::int64_t FadeOut() override {
        std::int64_t fadeEnd = 0;
        std::int64_t unheard = 0;
        {
            ServerConnection::Lock lock(stream_->Connection());
            stream_->StopFillingLocked();
            const std::int64_t start = ReplaceableFrom();
            fadeEnd = stream_->ReplaceLocked(start, std::span<const float>(History(start)),
                                             render_.FadeFrames());
            unheard = given_ - start;
        }
        // Nothing renders any more: what the synthesiser still sounds belongs to the sound
        // that was dropped.
        render_.Silence();
        stream_->AwaitHeard(fadeEnd);
        return unheard;
    }

    bool Lost() const override { return stream_->Lost(); }

    void Refresh() override {
        ServerConnection::Lock lock(stream_->Connection());
        const std::int64_t start = ReplaceableFrom();
        const std::int64_t end = given_;
        if (start >= end) return;
        given_ = start;
        std::vector<float> fresh(static_cast<std::size_t>(2 * (end - start)));
        Fill(reinterpret_cast<std::uint8_t*>(fresh.data()), fresh.size() * sizeof(float));
        stream_->ReplaceLocked(start, std::span<const float>(fresh));
    }

  private:
    static constexpr std::int64_t kFrameBytes = 2 * sizeof(float);

    ServerMusic(FadingRender& render, const StreamShape& shape)
        : render_(render),
          history_(static_cast<std::size_t>(2 * (shape.periodsAhead + 2) * shape.periodFrames)) {}

    // Locked: the first frame that can still be replaced, within what is held here.
    std::int64_t ReplaceableFrom() {
        const std::optional<std::int64_t> from = stream_->ReplaceableLocked();
        const auto kept = static_cast<std::int64_t>(history_.size() / 2);
        return from ? std::clamp(*from, std::max<std::int64_t>(given_ - kept, 0), given_) : given_;
    }

    std::size_t Slot(std::int64_t frame) const {
        return static_cast<std::size_t>(frame % static_cast<std::int64_t>(history_.size() / 2)) * 2;
    }

    // What was given from `start` on, as far as the fade reaches.
    std::vector<float> History(std::int64_t start) const {
        const auto frames = std::min<std::int64_t>(render_.FadeFrames(), given_ - start);
        std::vector<float> sound(static_cast<std::size_t>(2 * frames));
        for (std::int64_t i = 0; i < frames; ++i)
            std::copy_n(history_.begin() + static_cast<std::ptrdiff_t>(Slot(start + i)), 2,
                        sound.begin() + 2 * i);
        return sound;
    }

    // On the connection's thread.
    void Fill(std::uint8_t* data, std::size_t bytes) {
        const auto frames = static_cast<int>(bytes / kFrameBytes);
        scratch_.resize(static_cast<std::size_t>(2 * frames));
        render_.Render(frames, scratch_.data(), scratch_.data() + 1, 2);
        std::memcpy(data, scratch_.data(), bytes);
        // Into the history, in at most two pieces where it wraps round.
        for (std::size_t done = 0; done < scratch_.size();) {
            const std::size_t at = Slot(given_);
            const std::size_t piece = std::min(scratch_.size() - done, history_.size() - at);
            std::copy_n(scratch_.begin() + static_cast<std::ptrdiff_t>(done), piece,
                        history_.begin() + static_cast<std::ptrdiff_t>(at));
            done += piece;
            given_ += static_cast<std::int64_t>(piece / 2);
        }
    }

    FadingRender& render_;
    // What was given to the server, frame by frame, back over more than it holds; and the
    // frames given in all. On the connection's thread, or under its lock.
    std::vector<float> history_;
    std::vector<float> scratch_;
    std::int64_t given_ = 0;
    std::unique_ptr<ServerStream> stream_;
};

}  // namespace

std::unique_ptr<MusicStream> OpenServerMusic(std::shared_ptr<ServerConnection> server,
                                             FadingRender& render, const StreamShape& shape) {
    return ServerMusic::Open(std::move(server), render, shape);
}
