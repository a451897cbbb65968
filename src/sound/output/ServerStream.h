// Sound sent straight to the sound server through its own client library, which, unlike SDL,
// can replace what the server already holds: a stop is heard at once however deep its buffer.
#pragma once

#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "ServerConnection.h"

// One playback stream on the connection, which it keeps for as long as it lives. Positions are
// frames from the stream's start.
class ServerStream {
  public:
    // What the sink may take before a write reaches the server: a replacement starts past it.
    static constexpr std::chrono::milliseconds kSinkMargin{25};
    // How long a fade written over what the server holds may take to be heard; only a server
    // that answers and does not play takes longer.
    static constexpr std::chrono::milliseconds kHeardWithin{200};

    // On the connection's thread: fills `bytes` (whole frames) with the next sound.
    using Fill = std::function<void(std::uint8_t* data, std::size_t bytes)>;

    // Connected, and playing once the server holds `buffer.prebuf` bytes; `fill` (if any)
    // answers every request for more. Null when the server gives no stream.
    static std::unique_ptr<ServerStream> Open(std::shared_ptr<ServerConnection> connection,
                                              const char* name, const pa_sample_spec& layout,
                                              const pa_buffer_attr& buffer, Fill fill = {});
    // What the server still holds is dropped at once.
    ~ServerStream();
    ServerStream(const ServerStream&) = delete;
    ServerStream& operator=(const ServerStream&) = delete;

    ServerConnection& Connection() { return *connection_; }
    // The server has dropped the stream, gone away or stalled: it plays nothing any more.
    bool Lost() const;

    struct Position {
        std::int64_t taken;    // taken by the sink to be mixed: from here on it can be replaced
        std::int64_t heard;    // being played out now, the sink's own delay taken off
        std::int64_t written;  // the end of what has been given to the server
    };
    // Asked of the server now; none when it does not answer.
    std::optional<Position> NowLocked();
    // The first frame a replacement written now is sure to reach: what the sink has taken, and
    // kSinkMargin; none when the server does not answer.
    std::optional<std::int64_t> ReplaceableLocked();
    // No more requests are answered: the stream plays out what it holds, then runs dry.
    void StopFillingLocked();
    // Puts `sound` (whole frames in the stream's layout) in place of what the server holds from
    // frame `from` on, and silence after it up to what was written; with `fadeFrames`, only that
    // many frames of it, brought down to nothing along FadeGain. The frame where it ends.
    template <typename Sample>
    std::int64_t ReplaceLocked(std::int64_t from, std::span<const Sample> sound,
                               std::optional<int> fadeFrames = std::nullopt);
    // Not locked: until what is heard reaches `frame`, so that what was written there is heard
    // before the stream goes; kHeardWithin at the most.
    void AwaitHeard(std::int64_t frame);

  private:
    ServerStream(std::shared_ptr<ServerConnection> connection, pa_stream* stream,
                 const pa_sample_spec& layout, Fill fill);
    static void Requested(pa_stream* stream, std::size_t bytes, void* self);

    const std::shared_ptr<ServerConnection> connection_;
    pa_stream* const stream_;
    const pa_sample_spec layout_;
    const std::int64_t frameBytes_;
    Fill fill_;
    std::int64_t written_ = 0;  // bytes
    std::atomic<bool> ended_{false};
};
