// The sound server's threaded main loop and the one connection on it.
#include "ServerConnection.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include "PulseApi.h"
#include "SoundOutput.h"

namespace {

// A loop's waiters are woken while its lock is held or from its own thread. The 0 means the signal
// does not wait for a waiter to accept it.
void SignalLoop(void* loop) {
    Pulse()->pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

// A server that stalled is left alone this long, so that a stalled server costs one worker a
// wait now and then rather than every caller a wait each.
constexpr std::chrono::milliseconds kStallPause(500);

// Two mutexes, because `mutex` stays held through a whole open, which may wait up to kConnectTime.
// WakeAll takes `liveMutex` alone, so it can get in during that wait and end it.
struct SharedState {
    std::mutex mutex;
    // Weak, so the connection closes when its last user lets it go, not at the program's end.
    std::weak_ptr<ServerConnection> current;
    // When an open last found the server stalled.
    std::optional<std::chrono::steady_clock::time_point> stalledAt;
    // Every connection alive, for WakeAll.
    std::mutex liveMutex;
    std::set<pa_threaded_mainloop*> live;
};

SharedState& Common() {
    // Never destroyed: the effect player's own end, at the program's exit, still reaches it.
    static SharedState* const common = new SharedState;
    return *common;
}

}  // namespace

std::shared_ptr<ServerConnection> ServerConnection::Shared(bool* stalled) {
    if (stalled) *stalled = false;
    auto& common = Common();
    // Held across Open below, so callers arriving together share one connection instead of opening
    // one each.
    std::lock_guard lock(common.mutex);
    if (auto connection = common.current.lock(); connection && !connection->Lost())
        return connection;
    // With a stall noted at 0 ms, a call at 300 ms returns null at once with `stalled` set, and
    // one at 600 ms tries the server again.
    if (common.stalledAt && std::chrono::steady_clock::now() - *common.stalledAt < kStallPause) {
        if (stalled) *stalled = true;
        return nullptr;
    }
    bool stalledNow = false;
    std::shared_ptr<ServerConnection> connection = Open(&stalledNow);
    // Timed after Open returns, so the pause counts from the end of the wait, not from its start.
    if (stalledNow) common.stalledAt = std::chrono::steady_clock::now();
    if (stalled) *stalled = stalledNow;
    // A failed open leaves this empty, so the next call past the pause opens afresh.
    common.current = connection;
    return connection;
}

std::shared_ptr<ServerConnection> ServerConnection::Open(bool* stalled) {
    const PulseApi* pulse = Pulse();
    if (!pulse || WaitingStopped()) return nullptr;
    pa_threaded_mainloop* loop = pulse->pa_threaded_mainloop_new();
    if (!loop) return nullptr;
    pa_context* context =
        pulse->pa_context_new(pulse->pa_threaded_mainloop_get_api(loop), "Quelvara");
    if (!context) {
        pulse->pa_threaded_mainloop_free(loop);
        return nullptr;
    }
    // From here the destructor releases both, whatever happens next.
    std::shared_ptr<ServerConnection> connection(new ServerConnection(loop, context));
    // Set before connecting, so that no change of state is missed. The raw pointer holds because
    // the destructor removes this callback before the object goes.
    pulse->pa_context_set_state_callback(
        context,
        [](pa_context* context, void* self) {
            auto& me = *static_cast<ServerConnection*>(self);
            if (!PA_CONTEXT_IS_GOOD(Pulse()->pa_context_get_state(context))) me.gone_.store(true);
            me.Signal();
        },
        connection.get());
    // A server is never started for us: with none running, the next way out is tried.
    if (pulse->pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pulse->pa_threaded_mainloop_start(loop) < 0)
        return nullptr;
    // Declared after `connection`, so on a failed return the lock is released first. The
    // destructor then stops the loop's thread, which must not be done with the lock held.
    Lock lock(*connection);
    const bool answered = connection->WaitUntil(
        [&] {
            const pa_context_state_t state = pulse->pa_context_get_state(context);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        },
        kConnectTime);
    *stalled = !answered && !WaitingStopped();
    // A server that refuses has answered: the result is null, but it does not count as stalled and
    // no pause follows.
    if (!answered || pulse->pa_context_get_state(context) != PA_CONTEXT_READY) return nullptr;
    return connection;
}

// Signalling under each loop's lock means a waiter between its test and its sleep cannot miss it.
// StopWaitingForSound sets its flag first, so the woken waiters find it set.
void ServerConnection::WakeAll() {
    auto& common = Common();
    std::lock_guard lock(common.liveMutex);
    for (pa_threaded_mainloop* loop : common.live) {
        Pulse()->pa_threaded_mainloop_lock(loop);
        SignalLoop(loop);
        Pulse()->pa_threaded_mainloop_unlock(loop);
    }
}

ServerConnection::ServerConnection(pa_threaded_mainloop* loop, pa_context* context)
    : loop_(loop), context_(context) {
    std::lock_guard lock(Common().liveMutex);
    Common().live.insert(loop_);
}

ServerConnection::~ServerConnection() {
    {
        // Taken out of the set before anything is freed, so WakeAll cannot reach a loop that is
        // gone.
        std::lock_guard lock(Common().liveMutex);
        Common().live.erase(loop_);
    }
    const PulseApi* pulse = Pulse();
    {
        Lock lock(*this);
        // Removed before the disconnect, whose change of state would otherwise call back into an
        // object being destroyed.
        pulse->pa_context_set_state_callback(context_, nullptr, nullptr);
        pulse->pa_context_disconnect(context_);
        pulse->pa_context_unref(context_);
    }
    pulse->pa_threaded_mainloop_stop(loop_);  // harmless when it never started
    pulse->pa_threaded_mainloop_free(loop_);
}

bool ServerConnection::Lost() const {
    return stalled_.load() || gone_.load();
}

ServerConnection::Lock::Lock(ServerConnection& connection) : loop_(connection.loop_) {
    Pulse()->pa_threaded_mainloop_lock(loop_);
}

ServerConnection::Lock::~Lock() {
    Pulse()->pa_threaded_mainloop_unlock(loop_);
}

// Sleeping releases the lock, which lets the connection's thread run the callbacks that make
// `done` true. It is tested first, so an answer already here counts even on a stalled connection.
bool ServerConnection::WaitUntil(const std::function<bool()>& done, pa_usec_t within) {
    if (done()) return true;
    if (stalled_.load() || WaitingStopped()) return false;
    const PulseApi* pulse = Pulse();
    pa_mainloop_api* api = pulse->pa_threaded_mainloop_get_api(loop_);
    timeval when{};
    pulse->pa_timeval_add(pulse->pa_gettimeofday(&when), within);
    struct Alarm {
        pa_threaded_mainloop* loop;
        bool rung = false;
    } alarm{loop_};
    pa_time_event* event = api->time_new(
        api, &when,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* alarm) {
            static_cast<Alarm*>(alarm)->rung = true;
            SignalLoop(static_cast<Alarm*>(alarm)->loop);
        },
        &alarm);
    while (!done() && !alarm.rung && !WaitingStopped()) pulse->pa_threaded_mainloop_wait(loop_);
    // Freed before `alarm` leaves the stack, and still under the lock, so the timer cannot ring
    // into it later.
    api->time_free(event);
    if (done()) return true;
    // Just the alarm marks a stall; a wait cut short by the program's end says nothing about the
    // server.
    if (alarm.rung) stalled_.store(true);
    return false;
}

void ServerConnection::Signal() {
    SignalLoop(loop_);
}
