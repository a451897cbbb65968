// The sound server's threaded main loop, a connection on it, and playback streams.
#include "PulseStream.h"

#include <algorithm>
#include <utility>

#include "PulseApi.h"

namespace {

// Connects to the sound server and plays streams on it, with the client library running its own
// loop thread. Callers take the loop's lock, start a request and sleep in WaitUntil; callbacks on
// the loop thread call this function to wake them so they look at the state again. Sample data
// goes out either through Requested, when the server asks, or through WriteAtLocked at a chosen
// offset, and both keep written_ at the end of the latest write. A stream refers to its
// connection, so it must be destroyed first.
void SignalLoop(void* loop) {
    Pulse()->pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

}  // namespace

std::unique_ptr<PulseConnection> PulseConnection::Open(const char* name, bool* stalled) {
    const PulseApi* pulse = Pulse();
    if (!pulse) return nullptr;
    pa_threaded_mainloop* loop = pulse->pa_threaded_mainloop_new();
    if (!loop) return nullptr;
    pa_context* context = pulse->pa_context_new(pulse->pa_threaded_mainloop_get_api(loop), name);
    if (!context) {
        pulse->pa_threaded_mainloop_free(loop);
        return nullptr;
    }
    // From here the destructor releases both, whatever happens next.
    std::unique_ptr<PulseConnection> connection(new PulseConnection(loop, context));
    // Set before connecting and before the loop starts, so no state change can pass without a
    // wake-up.
    pulse->pa_context_set_state_callback(
        context, [](pa_context*, void* loop) { SignalLoop(loop); }, loop);
    // A server is never started for us: with none running, the next way out is tried.
    if (pulse->pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pulse->pa_threaded_mainloop_start(loop) < 0)
        return nullptr;
    // Declared after the connection, so an early return releases the lock before the connection's
    // destructor stops the loop.
    Lock lock(*connection);
    const bool answered = connection->WaitUntil([&] {
        const pa_context_state_t state = pulse->pa_context_get_state(context);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    // Tells a server that did not answer in time from one that refused. The null returns above
    // leave the flag as the caller set it.
    if (stalled) *stalled = !answered;
    if (!answered || pulse->pa_context_get_state(context) != PA_CONTEXT_READY) return nullptr;
    return connection;
}

PulseConnection::PulseConnection(pa_threaded_mainloop* loop, pa_context* context)
    : loop_(loop), context_(context) {}

PulseConnection::~PulseConnection() {
    const PulseApi* pulse = Pulse();
    {
        // The block ends the lock before the loop is stopped: stopping waits for the loop thread,
        // which needs the lock to finish.
        Lock lock(*this);
        pulse->pa_context_set_state_callback(context_, nullptr, nullptr);
        pulse->pa_context_disconnect(context_);
        pulse->pa_context_unref(context_);
    }
    pulse->pa_threaded_mainloop_stop(loop_);  // harmless when it never started
    pulse->pa_threaded_mainloop_free(loop_);
}

PulseConnection::Lock::Lock(PulseConnection& connection) : loop_(connection.loop_) {
    Pulse()->pa_threaded_mainloop_lock(loop_);
}

PulseConnection::Lock::~Lock() {
    Pulse()->pa_threaded_mainloop_unlock(loop_);
}

// Call locked, and not from the loop thread, which would then wait for itself. The wait gives up
// the lock while it sleeps, so callbacks can run and change what done() looks at. Returns false
// when kAnswerTime passes first.
template <typename Done>
bool PulseConnection::WaitUntil(Done done) {
    if (done()) return true;
    const PulseApi* pulse = Pulse();
    pa_mainloop_api* api = pulse->pa_threaded_mainloop_get_api(loop_);
    timeval when{};
    pulse->pa_timeval_add(pulse->pa_gettimeofday(&when), kAnswerTime);
    struct Alarm {
        pa_threaded_mainloop* loop;
        bool rung = false;
    } alarm{loop_};
    // Nothing else may signal when the server hangs, so a timer on the loop wakes the sleeper.
    pa_time_event* event = api->time_new(
        api, &when,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* alarm) {
            static_cast<Alarm*>(alarm)->rung = true;
            SignalLoop(static_cast<Alarm*>(alarm)->loop);
        },
        &alarm);
    while (!done() && !alarm.rung) pulse->pa_threaded_mainloop_wait(loop_);
    // Freed while the lock is held, so the timer cannot fire later into the alarm on this stack
    // frame.
    api->time_free(event);
    // Asked once more, so an answer that arrives together with the alarm still counts.
    return done();
}

void PulseConnection::Signal() {
    SignalLoop(loop_);
}

std::unique_ptr<PulseStream> PulseStream::Open(PulseConnection& connection, const char* name,
                                               const pa_sample_spec& layout,
                                               const pa_buffer_attr& buffer, Fill fill,
                                               std::span<const std::uint8_t> first) {
    const PulseApi* pulse = Pulse();
    PulseConnection::Lock lock(connection);
    pa_stream* stream = pulse->pa_stream_new(connection.context_, name, &layout, nullptr);
    if (!stream) return nullptr;
    // An early return destroys this while the lock above is still held; the loop's lock is
    // recursive, so the destructor can take it again.
    std::unique_ptr<PulseStream> self(new PulseStream(connection, stream, std::move(fill)));
    pulse->pa_stream_set_state_callback(
        stream, [](pa_stream*, void* loop) { SignalLoop(loop); }, connection.loop_);
    // Set before the stream is connected: the server's first request comes with the connection.
    if (self->fill_)
        pulse->pa_stream_set_write_callback(stream, &PulseStream::Requested, self.get());
    if (pulse->pa_stream_connect_playback(stream, nullptr, &buffer, PA_STREAM_NOFLAGS, nullptr,
                                          nullptr) < 0)
        return nullptr;
    const bool answered = connection.WaitUntil([&] {
        const pa_stream_state_t state = pulse->pa_stream_get_state(stream);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    });
    if (!answered || pulse->pa_stream_get_state(stream) != PA_STREAM_READY) return nullptr;
    if (!first.empty()) self->WriteAtLocked(0, first);
    return self;
}

PulseStream::PulseStream(PulseConnection& connection, pa_stream* stream, Fill fill)
    : connection_(connection), stream_(stream), fill_(std::move(fill)) {}

PulseStream::~PulseStream() {
    const PulseApi* pulse = Pulse();
    PulseConnection::Lock lock(connection_);
    // With the callbacks removed under the lock, the loop thread cannot call into this object
    // while it goes away.
    pulse->pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pulse->pa_stream_set_state_callback(stream_, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pulse->pa_stream_get_state(stream_)))
        pulse->pa_stream_disconnect(stream_);
    pulse->pa_stream_unref(stream_);
}

// Runs on the loop thread with the loop's lock held, so it never overlaps the Locked methods. The
// buffer offered may be smaller than the request, hence the loop: 10000 bytes with 4096 offered
// each time go out as 4096, 4096 and 1808. Without a fill_ nothing is written.
void PulseStream::Requested(pa_stream* stream, std::size_t bytes, void* self) {
    auto& me = *static_cast<PulseStream*>(self);
    const PulseApi* pulse = Pulse();
    while (bytes > 0 && me.fill_) {
        void* data = nullptr;
        std::size_t length = bytes;
        if (pulse->pa_stream_begin_write(stream, &data, &length) < 0 || !data || length == 0)
            return;
        length = std::min(length, bytes);
        me.fill_(static_cast<std::uint8_t*>(data), length);
        if (pulse->pa_stream_write(stream, data, length, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
        me.written_ += static_cast<std::int64_t>(length);
        bytes -= length;
    }
}

// Call locked. Asks the server for fresh timing and waits for it; nothing is returned when no
// answer comes or the read index is marked corrupt.
std::optional<PulseStream::Position> PulseStream::NowLocked() {
    const PulseApi* pulse = Pulse();
    bool answered = false;
    struct Asked {
        PulseConnection* connection;
        bool* answered;
    } asked{&connection_, &answered};
    pa_operation* operation = pulse->pa_stream_update_timing_info(
        stream_,
        [](pa_stream*, int, void* asked) {
            *static_cast<Asked*>(asked)->answered = true;
            static_cast<Asked*>(asked)->connection->Signal();
        },
        &asked);
    if (!operation) return std::nullopt;
    // An operation that ended without calling back also stops the wait, and is then treated as
    // unanswered.
    connection_.WaitUntil([&] {
        return answered || pulse->pa_operation_get_state(operation) != PA_OPERATION_RUNNING;
    });
    // Unanswered in time: the operation may still answer later, into what is gone by then.
    if (!answered) pulse->pa_operation_cancel(operation);
    pulse->pa_operation_unref(operation);
    const pa_timing_info* timing = pulse->pa_stream_get_timing_info(stream_);
    if (!answered || !timing || timing->read_index_corrupt) return std::nullopt;
    // What the server has read is not heard yet; the sink's delay is taken off. At 48000 Hz,
    // 16-bit stereo, 20000 microseconds are 3840 bytes, so a read index of 10000 is heard at 6160,
    // and one of 3000 is held at 0.
    const auto delay = static_cast<std::int64_t>(
        pulse->pa_usec_to_bytes(timing->sink_usec, pulse->pa_stream_get_sample_spec(stream_)));
    return Position{timing->read_index, std::max<std::int64_t>(timing->read_index - delay, 0),
                    written_};
}

void PulseStream::StopFillingLocked() {
    fill_ = nullptr;
}

// Call locked. The offset counts bytes from the stream's start, so a write may replace sound
// queued but not yet read.
void PulseStream::WriteAtLocked(std::int64_t offset, std::span<const std::uint8_t> sound) {
    if (sound.empty()) return;
    if (Pulse()->pa_stream_write(stream_, sound.data(), sound.size(), nullptr, offset,
                                 PA_SEEK_ABSOLUTE) == 0)
        written_ = offset + static_cast<std::int64_t>(sound.size());
}
