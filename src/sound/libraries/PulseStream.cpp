// The sound server's threaded main loop, the one connection on it, and playback streams.
#include "PulseStream.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include "PulseApi.h"

namespace {

// Takes `void*` so that callbacks can hand their pointer straight on. The loop's lock is held at
// each call: callbacks run with it, and StopWaiting takes it. The 0 means the signal does not wait
// for a waiter to take it up.
void SignalLoop(void* loop) {
    Pulse()->pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

// A server that stalled is left alone this long, so that a stalled server costs one worker a
// wait now and then rather than every caller a wait each.
constexpr std::chrono::milliseconds kStallPause(500);

// Two mutexes, because Shared holds `mutex` through a whole Open, which may wait two seconds.
// StopWaiting needs only `liveMutex`, so it can get in and cut that wait short.
struct SharedState {
    std::mutex mutex;
    // Weak, so the connection closes when its last user lets go of it.
    std::weak_ptr<PulseConnection> current;
    // When an open last found the server stalled.
    std::optional<std::chrono::steady_clock::time_point> stalledAt;
    // Every connection alive, for StopWaiting to wake their waits.
    std::mutex liveMutex;
    std::set<pa_threaded_mainloop*> live;
    std::atomic<bool> stopped{false};
};

SharedState& Common() {
    // Never destroyed: the effect player's own end, at the program's exit, still reaches it.
    static SharedState* const common = new SharedState;
    return *common;
}

}  // namespace

// The mutex stays held across Open, so callers arriving together make one attempt: the later ones
// find its connection, or the pause after its stall.
std::shared_ptr<PulseConnection> PulseConnection::Shared(bool* stalled) {
    if (stalled) *stalled = false;
    auto& common = Common();
    std::lock_guard lock(common.mutex);
    if (auto connection = common.current.lock(); connection && !connection->Lost())
        return connection;
    // With a stall at 0 ms, a call at 300 ms is told of the stall without trying, and one at 600
    // ms opens again. Only an opening that stalled starts this pause; a connection that stalls
    // later is merely Lost and is replaced at the next call.
    if (common.stalledAt && std::chrono::steady_clock::now() - *common.stalledAt < kStallPause) {
        if (stalled) *stalled = true;
        return nullptr;
    }
    bool stalledNow = false;
    std::shared_ptr<PulseConnection> connection = Open(&stalledNow);
    if (stalledNow) common.stalledAt = std::chrono::steady_clock::now();
    if (stalled) *stalled = stalledNow;
    common.current = connection;
    return connection;
}

// `stalled` must not be null here, and the early returns leave it untouched, so the caller sets it
// to false first.
std::shared_ptr<PulseConnection> PulseConnection::Open(bool* stalled) {
    const PulseApi* pulse = Pulse();
    if (!pulse || Common().stopped.load()) return nullptr;
    pa_threaded_mainloop* loop = pulse->pa_threaded_mainloop_new();
    if (!loop) return nullptr;
    pa_context* context =
        pulse->pa_context_new(pulse->pa_threaded_mainloop_get_api(loop), "Quelvara");
    // No connection object owns the loop yet, so it is freed by hand.
    if (!context) {
        pulse->pa_threaded_mainloop_free(loop);
        return nullptr;
    }
    // From here the destructor releases both, whatever happens next.
    std::shared_ptr<PulseConnection> connection(new PulseConnection(loop, context));
    pulse->pa_context_set_state_callback(
        context,
        [](pa_context* context, void* self) {
            auto& me = *static_cast<PulseConnection*>(self);
            if (!PA_CONTEXT_IS_GOOD(Pulse()->pa_context_get_state(context))) me.gone_.store(true);
            me.Signal();
        },
        connection.get());
    // A server is never started for us: with none running, the next way out is tried.
    if (pulse->pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pulse->pa_threaded_mainloop_start(loop) < 0)
        return nullptr;
    // Declared after `connection`, so a failed return unlocks before the destructor runs; stopping
    // the loop with its lock held would deadlock.
    Lock lock(*connection);
    const bool answered = connection->WaitUntil(
        [&] {
            const pa_context_state_t state = pulse->pa_context_get_state(context);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        },
        kConnectTime);
    *stalled = !answered && !Common().stopped.load();
    // A refusal is an answer too: it gives null with `stalled` false, which lets OpenOutput go on
    // to SDL.
    if (!answered || pulse->pa_context_get_state(context) != PA_CONTEXT_READY) return nullptr;
    return connection;
}

// The flag is set before the sweep, so a connection registered too late to be signalled still
// finds it in WaitUntil. Holding `liveMutex` keeps each loop from being freed, since the
// destructor must take its loop off the list first.
void PulseConnection::StopWaiting() {
    auto& common = Common();
    common.stopped.store(true);
    std::lock_guard lock(common.liveMutex);
    for (pa_threaded_mainloop* loop : common.live) {
        // A waiter tests `stopped` under this lock and gives the lock up only by going to sleep,
        // so the signal cannot fall between its test and its sleep.
        Pulse()->pa_threaded_mainloop_lock(loop);
        SignalLoop(loop);
        Pulse()->pa_threaded_mainloop_unlock(loop);
    }
}

PulseConnection::PulseConnection(pa_threaded_mainloop* loop, pa_context* context)
    : loop_(loop), context_(context) {
    std::lock_guard lock(Common().liveMutex);
    Common().live.insert(loop_);
}

// Must not run on the connection's own thread, which it stops and joins. The context goes under
// the lock with its callback cleared first, so that disconnecting does not call back into this
// object; the lock is then released, because the thread needs it to finish.
PulseConnection::~PulseConnection() {
    {
        std::lock_guard lock(Common().liveMutex);
        Common().live.erase(loop_);
    }
    const PulseApi* pulse = Pulse();
    {
        Lock lock(*this);
        pulse->pa_context_set_state_callback(context_, nullptr, nullptr);
        pulse->pa_context_disconnect(context_);
        pulse->pa_context_unref(context_);
    }
    pulse->pa_threaded_mainloop_stop(loop_);  // harmless when it never started
    pulse->pa_threaded_mainloop_free(loop_);
}

// Neither flag is ever cleared, so a lost connection stays lost.
bool PulseConnection::Lost() const {
    return stalled_.load() || gone_.load();
}

PulseConnection::Lock::Lock(PulseConnection& connection) : loop_(connection.loop_) {
    Pulse()->pa_threaded_mainloop_lock(loop_);
}

PulseConnection::Lock::~Lock() {
    Pulse()->pa_threaded_mainloop_unlock(loop_);
}

// `done` is read under the lock, which the wait gives up while asleep and holds again on waking.
// An answer already there counts even on a stalled connection.
template <typename Done>
bool PulseConnection::WaitUntil(Done done, pa_usec_t within) {
    if (done()) return true;
    const auto& common = Common();
    if (stalled_.load() || common.stopped.load()) return false;
    const PulseApi* pulse = Pulse();
    pa_mainloop_api* api = pulse->pa_threaded_mainloop_get_api(loop_);
    timeval when{};
    pulse->pa_timeval_add(pulse->pa_gettimeofday(&when), within);
    struct Alarm {
        pa_threaded_mainloop* loop;
        bool rung = false;
    } alarm{loop_};
    // The event points at `alarm` on this stack, so it must be freed before returning. The lock is
    // held then, so the callback cannot be running.
    pa_time_event* event = api->time_new(
        api, &when,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* alarm) {
            static_cast<Alarm*>(alarm)->rung = true;
            SignalLoop(static_cast<Alarm*>(alarm)->loop);
        },
        &alarm);
    // One signal serves every kind of news on the loop, so a wake proves nothing and the
    // conditions are tested again.
    while (!done() && !alarm.rung && !common.stopped.load())
        pulse->pa_threaded_mainloop_wait(loop_);
    api->time_free(event);
    // An answer that came along with the alarm still wins. A wait ended by StopWaiting leaves the
    // connection unmarked.
    if (done()) return true;
    if (alarm.rung) stalled_.store(true);
    return false;
}

void PulseConnection::Signal() {
    SignalLoop(loop_);
}

// The caller keeps its own reference to the connection meanwhile: on failure `self` is destroyed
// before `lock`, which still has the loop to unlock.
std::unique_ptr<PulseStream> PulseStream::Open(std::shared_ptr<PulseConnection> connection,
                                               const char* name, const pa_sample_spec& layout,
                                               const pa_buffer_attr& buffer, Fill fill,
                                               std::span<const std::uint8_t> first) {
    const PulseApi* pulse = Pulse();
    PulseConnection& server = *connection;
    PulseConnection::Lock lock(server);
    pa_stream* stream = pulse->pa_stream_new(server.context_, name, &layout, nullptr);
    if (!stream) return nullptr;
    std::unique_ptr<PulseStream> self(
        new PulseStream(std::move(connection), stream, std::move(fill)));
    pulse->pa_stream_set_state_callback(
        stream,
        [](pa_stream* stream, void* self) {
            auto& me = *static_cast<PulseStream*>(self);
            if (!PA_STREAM_IS_GOOD(Pulse()->pa_stream_get_state(stream))) me.ended_.store(true);
            me.connection_->Signal();
        },
        self.get());
    // Set before the stream is connected: the server's first request comes with the connection.
    if (self->fill_)
        pulse->pa_stream_set_write_callback(stream, &PulseStream::Requested, self.get());
    if (pulse->pa_stream_connect_playback(stream, nullptr, &buffer, PA_STREAM_NOFLAGS, nullptr,
                                          nullptr) < 0)
        return nullptr;
    // Running out of time here marks the whole connection stalled, while a refused stream leaves
    // it good for others. OpenOutput tells ServerStalled from NoDevice by this.
    const bool answered = server.WaitUntil(
        [&] {
            const pa_stream_state_t state = pulse->pa_stream_get_state(stream);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        },
        PulseConnection::kConnectTime);
    if (!answered || pulse->pa_stream_get_state(stream) != PA_STREAM_READY) return nullptr;
    if (!first.empty()) self->WriteAtLocked(0, first);
    return self;
}

PulseStream::PulseStream(std::shared_ptr<PulseConnection> connection, pa_stream* stream, Fill fill)
    : connection_(std::move(connection)), stream_(stream), fill_(std::move(fill)) {}

PulseStream::~PulseStream() {
    const PulseApi* pulse = Pulse();
    // Released at the end of this body, before `connection_` is let go, so the loop still exists
    // when it is unlocked.
    PulseConnection::Lock lock(*connection_);
    // Both callbacks go first, since disconnecting changes the state and would call into a stream
    // half destroyed.
    pulse->pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pulse->pa_stream_set_state_callback(stream_, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pulse->pa_stream_get_state(stream_)))
        pulse->pa_stream_disconnect(stream_);
    pulse->pa_stream_unref(stream_);
}

bool PulseStream::Lost() const {
    return ended_.load() || connection_->Lost();
}

// Runs on the connection's thread with the loop locked, which is what guards `fill_` and
// `written_`. The server may lend less room than asked: a request for 10000 bytes met with 4096 at
// a time is filled as 4096, 4096 and 1808.
void PulseStream::Requested(pa_stream* stream, std::size_t bytes, void* self) {
    auto& me = *static_cast<PulseStream*>(self);
    const PulseApi* pulse = Pulse();
    while (bytes > 0 && me.fill_) {
        void* data = nullptr;
        std::size_t length = bytes;
        if (pulse->pa_stream_begin_write(stream, &data, &length) < 0 || !data || length == 0)
            return;
        // The room lent may also be larger than what is left to fill.
        length = std::min(length, bytes);
        me.fill_(static_cast<std::uint8_t*>(data), length);
        if (pulse->pa_stream_write(stream, data, length, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
        me.written_ += static_cast<std::int64_t>(length);
        bytes -= length;
    }
}

// Returns none without waiting when the connection has already stalled, because WaitUntil then
// refuses at once.
std::optional<PulseStream::Position> PulseStream::NowLocked() {
    const PulseApi* pulse = Pulse();
    bool answered = false;
    struct Asked {
        PulseConnection* connection;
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
            // The operation also stops running, unanswered, when the stream ends under it; the
            // stream's state callback gives the wake for that.
            return answered || pulse->pa_operation_get_state(operation) != PA_OPERATION_RUNNING;
        },
        PulseConnection::kAnswerTime);
    // Unanswered in time: the operation may still answer later, into what is gone by then.
    if (!answered) pulse->pa_operation_cancel(operation);
    pulse->pa_operation_unref(operation);
    const pa_timing_info* timing = pulse->pa_stream_get_timing_info(stream_);
    if (!answered || !timing || timing->read_index_corrupt) return std::nullopt;
    // The sink's delay comes as time and is turned into bytes. At 192000 bytes a second, 50 ms is
    // 9600 bytes: with 20000 taken, 10400 are heard. With only 5000 taken the result is held at 0.
    const auto delay = static_cast<std::int64_t>(
        pulse->pa_usec_to_bytes(timing->sink_usec, pulse->pa_stream_get_sample_spec(stream_)));
    return Position{timing->read_index, std::max<std::int64_t>(timing->read_index - delay, 0),
                    written_};
}

// The write callback stays set, but Requested finds `fill_` empty and writes nothing.
void PulseStream::StopFillingLocked() {
    fill_ = nullptr;
}

// The write position moves to the end of `sound`, even backwards: 8000 bytes at 24000 leave
// `written_` at 32000 though it stood at 40000, and Requested carries on from there. A failed
// write leaves `written_` as it was.
void PulseStream::WriteAtLocked(std::int64_t offset, std::span<const std::uint8_t> sound) {
    if (sound.empty()) return;
    // With no free callback given, the library copies the bytes, so `sound` need not outlive the
    // call.
    if (Pulse()->pa_stream_write(stream_, sound.data(), sound.size(), nullptr, offset,
                                 PA_SEEK_ABSOLUTE) == 0)
        written_ = offset + static_cast<std::int64_t>(sound.size());
}

void PulseStream::AwaitHeard(std::int64_t offset, std::chrono::milliseconds within) {
    const auto limit = std::chrono::steady_clock::now() + within;
    for (;;) {
        {
            // Locked afresh each round and released before the sleep, so that the connection's
            // thread can go on serving streams.
            PulseConnection::Lock lock(*connection_);
            const std::optional<Position> now = NowLocked();
            if (!now || now->heard >= offset) return;
        }
        // Tested after asking, so a `within` of zero still asks once, and the last question can
        // add up to kAnswerTime: 100 ms may become about 300.
        if (std::chrono::steady_clock::now() >= limit) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
