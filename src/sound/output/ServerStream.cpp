// A playback stream on the server's connection, and what it lets us replace of what it holds.
#include "ServerStream.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "Fade.h"
#include "PulseApi.h"

std::unique_ptr<ServerStream> ServerStream::Open(std::shared_ptr<ServerConnection> connection,
                                                 const char* name, const pa_sample_spec& layout,
                                                 const pa_buffer_attr& buffer, Fill fill) {
    const PulseApi* pulse = Pulse();
    // Taken before `connection` is moved into the stream, which then holds the same object.
    ServerConnection& server = *connection;
    ServerConnection::Lock lock(server);
    pa_stream* stream = pulse->pa_stream_new(server.context_, name, &layout, nullptr);
    if (!stream) return nullptr;
    std::unique_ptr<ServerStream> self(
        new ServerStream(std::move(connection), stream, layout, std::move(fill)));
    pulse->pa_stream_set_state_callback(
        stream,
        [](pa_stream* stream, void* self) {
            auto& me = *static_cast<ServerStream*>(self);
            // Any state other than creating or ready counts as the end, and the signal below wakes
            // whoever waits for the stream to open.
            if (!PA_STREAM_IS_GOOD(Pulse()->pa_stream_get_state(stream))) me.ended_.store(true);
            me.connection_->Signal();
        },
        self.get());
    // Set before the stream is connected: the server's first request comes with the connection.
    if (self->fill_)
        pulse->pa_stream_set_write_callback(stream, &ServerStream::Requested, self.get());
    if (pulse->pa_stream_connect_playback(stream, nullptr, &buffer, PA_STREAM_NOFLAGS, nullptr,
                                          nullptr) < 0)
        return nullptr;
    // Running out of time here marks the whole connection stalled, not just this stream, which is
    // how OpenOutput learns of it through Stalled().
    const bool answered = server.WaitUntil(
        [&] {
            const pa_stream_state_t state = pulse->pa_stream_get_state(stream);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        },
        ServerConnection::kConnectTime);
    // A stream that failed also ends the wait with an answer, so the state is read once more.
    if (!answered || pulse->pa_stream_get_state(stream) != PA_STREAM_READY) return nullptr;
    return self;
}

ServerStream::ServerStream(std::shared_ptr<ServerConnection> connection, pa_stream* stream,
                           const pa_sample_spec& layout, Fill fill)
    : connection_(std::move(connection)),
      stream_(stream),
      layout_(layout),
      frameBytes_(static_cast<std::int64_t>(Pulse()->pa_frame_size(&layout))),
      fill_(std::move(fill)) {}

// Both callbacks go under the lock, so the connection's thread cannot enter them with a pointer to
// a destroyed stream.
ServerStream::~ServerStream() {
    const PulseApi* pulse = Pulse();
    ServerConnection::Lock lock(*connection_);
    pulse->pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pulse->pa_stream_set_state_callback(stream_, nullptr, nullptr);
    // A stream that has already failed or ended has nothing left to disconnect; its reference is
    // still given back below.
    if (PA_STREAM_IS_GOOD(pulse->pa_stream_get_state(stream_)))
        pulse->pa_stream_disconnect(stream_);
    pulse->pa_stream_unref(stream_);
}

bool ServerStream::Lost() const {
    return ended_.load() || connection_->Lost();
}

// Runs on the connection's thread with the loop's lock held, which guards `fill_` and `written_`
// against the *Locked calls. The library may lend less room than was asked for, hence the loop:
// 10000 bytes with 4096 lent at a time take passes of 4096, 4096 and 1808.
void ServerStream::Requested(pa_stream* stream, std::size_t bytes, void* self) {
    auto& me = *static_cast<ServerStream*>(self);
    const PulseApi* pulse = Pulse();
    while (bytes > 0 && me.fill_) {
        void* data = nullptr;
        std::size_t length = bytes;
        if (pulse->pa_stream_begin_write(stream, &data, &length) < 0 || !data || length == 0)
            return;
        // The room lent may also be larger than the request, and no more than was asked for is
        // filled.
        length = std::min(length, bytes);
        me.fill_(static_cast<std::uint8_t*>(data), length);
        if (pulse->pa_stream_write(stream, data, length, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
        // Counted after the write is accepted, so `written_` stays the end of what the server was
        // really given.
        me.written_ += static_cast<std::int64_t>(length);
        bytes -= length;
    }
}

// Asks for fresh timing and sleeps until the callback reports it. The callback writes into this
// call's own stack, so it must not run after the return.
std::optional<ServerStream::Position> ServerStream::NowLocked() {
    const PulseApi* pulse = Pulse();
    bool answered = false;
    struct Asked {
        ServerConnection* connection;
        bool* answered;
    } asked{connection_.get(), &answered};
    pa_operation* operation = pulse->pa_stream_update_timing_info(
        stream_,
        [](pa_stream*, int, void* asked) {
            *static_cast<Asked*>(asked)->answered = true;
            static_cast<Asked*>(asked)->connection->Signal();
        },
        &asked);
    if (!operation) return std::nullopt;
    connection_->WaitUntil(
        [&] {
            // An operation can also end without its callback, as when the stream fails; without
            // this test the wait would run to its limit and mark the server stalled.
            return answered || pulse->pa_operation_get_state(operation) != PA_OPERATION_RUNNING;
        },
        ServerConnection::kAnswerTime);
    // Unanswered in time: the operation may still answer later, into what is gone by then.
    if (!answered) pulse->pa_operation_cancel(operation);
    pulse->pa_operation_unref(operation);
    const pa_timing_info* timing = pulse->pa_stream_get_timing_info(stream_);
    if (!answered || !timing || timing->read_index_corrupt) return std::nullopt;
    // For 16-bit stereo at 48000 Hz, a read index of 192000 bytes and a sink delay of 50 ms (9600
    // bytes) give `taken` 48000 and `heard` 45600.
    const auto delay =
        static_cast<std::int64_t>(pulse->pa_usec_to_bytes(timing->sink_usec, &layout_));
    // Early on the sink's delay can exceed what it has read, so `heard` is held at 0 rather than
    // going negative.
    return Position{timing->read_index / frameBytes_,
                    std::max<std::int64_t>(timing->read_index - delay, 0) / frameBytes_,
                    written_ / frameBytes_};
}

std::optional<std::int64_t> ServerStream::ReplaceableLocked() {
    const std::optional<Position> now = NowLocked();
    if (!now) return std::nullopt;
    // At 48000 Hz the 25 ms margin adds 1200 frames.
    return now->taken + std::llround(std::chrono::duration<double>(kSinkMargin).count() *
                                     static_cast<double>(layout_.rate));
}

void ServerStream::StopFillingLocked() {
    // Requested tests `fill_` on each pass and writes nothing once it is empty. The lock keeps
    // this from happening while the function is being called.
    fill_ = nullptr;
}

// From frame 1000, with 4800 frames of sound, a fade of 480 and 3000 frames written, it writes 480
// faded frames and 1520 of silence, then returns 1480.
template <typename Sample>
std::int64_t ServerStream::ReplaceLocked(std::int64_t from, std::span<const Sample> sound,
                                         std::optional<int> fadeFrames) {
    const std::size_t channels = layout_.channels;
    // The span counts samples, not frames, so it is divided by the channels.
    const std::int64_t soundFrames = static_cast<std::int64_t>(sound.size() / channels);
    const std::int64_t frames =
        fadeFrames ? std::min<std::int64_t>(*fadeFrames, soundFrames) : soundFrames;
    // Never ends short of what was written: old sound would otherwise be heard after the
    // replacement. It also leaves the server's write position at the end of the stream, where the
    // relative writes in Requested carry on.
    const std::int64_t end = std::max(from + frames, written_ / frameBytes_);
    std::vector<Sample> replacement(static_cast<std::size_t>(end - from) * channels, Sample{});
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        const float gain = fadeFrames ? FadeGain(int(frame), *fadeFrames) : 1.0f;
        for (std::size_t side = 0; side < channels; ++side) {
            const std::size_t at = static_cast<std::size_t>(frame) * channels + side;
            // Whole-number samples are rounded, since a plain cast would cut each towards zero.
            if constexpr (std::is_integral_v<Sample>)
                replacement[at] = static_cast<Sample>(std::lround(gain * float(sound[at])));
            else
                replacement[at] = gain * sound[at];
        }
    }
    // With no free callback given, the library copies the data, so the local buffer may go.
    // `written_` moves just when the write is accepted.
    if (!replacement.empty() &&
        Pulse()->pa_stream_write(stream_, replacement.data(), replacement.size() * sizeof(Sample),
                                 nullptr, from * frameBytes_, PA_SEEK_ABSOLUTE) == 0)
        written_ = end * frameBytes_;
    // The end of the sound itself, without the silence after it, which is the frame to hand to
    // AwaitHeard.
    return from + frames;
}

// The template's body is in this file, so other sources can link just the sample types
// instantiated here; a new type needs its own line.
template std::int64_t ServerStream::ReplaceLocked(std::int64_t, std::span<const std::int16_t>,
                                                  std::optional<int>);
template std::int64_t ServerStream::ReplaceLocked(std::int64_t, std::span<const float>,
                                                  std::optional<int>);

void ServerStream::AwaitHeard(std::int64_t frame) {
    const auto limit = std::chrono::steady_clock::now() + kHeardWithin;
    for (;;) {
        {
            // Locked for each question and released before the sleep, so the connection's thread
            // can work in between.
            ServerConnection::Lock lock(*connection_);
            const std::optional<Position> now = NowLocked();
            // No answer ends the wait too, as a server that does not reply cannot tell when the
            // frame is heard.
            if (!now || now->heard >= frame) return;
        }
        if (std::chrono::steady_clock::now() >= limit) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
