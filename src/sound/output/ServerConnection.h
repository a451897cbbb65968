// The program's one connection to the sound server (PulseAudio, or PipeWire serving its
// interface), shared by the effects and the tune.
#pragma once

#include <pulse/pulseaudio.h>

#include <atomic>
#include <functional>
#include <memory>

// The connection and the thread that answers it, so that both players follow one rule for a
// server that stalls or goes away: a server that takes longer than kAnswerTime over a question
// has stalled, and from then on nothing waits on that connection; one that has gone away leaves
// it failed. Either way the next Shared() opens a new one. Every failure is silent: the caller
// tries its next way out.
class ServerConnection {
  public:
    // How long the server may take to take a connection or a new stream.
    static constexpr pa_usec_t kConnectTime = 2 * PA_USEC_PER_SEC;
    // How long it may take over a question on an open stream. A stop and the close ask one each,
    // so this bounds how long a stalled server can hold either up.
    static constexpr pa_usec_t kAnswerTime = 200 * PA_USEC_PER_MSEC;

    // The connection in use while it is good, or a new one; null when the library or a server
    // is not to be had. `stalled` (if given) tells a server that took the connection and did not
    // answer in time, whose every other client (SDL's, FluidSynth's, ALSA's plug-in) would wait
    // on it without end; such a server is not tried again for half a second.
    static std::shared_ptr<ServerConnection> Shared(bool* stalled = nullptr);

    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // Stalled or gone: whoever holds it should let it go and ask Shared() again. From any thread.
    bool Lost() const;
    // Took longer than it may over an answer: every other client of it would wait on it too.
    bool Stalled() const { return stalled_.load(); }

    // Holds the connection's thread off; a stream's *Locked calls need it.
    class Lock {
      public:
        explicit Lock(ServerConnection& connection);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

      private:
        pa_threaded_mainloop* const loop_;
    };

  private:
    friend class ServerStream;
    friend void StopWaitingForSound();
    ServerConnection(pa_threaded_mainloop* loop, pa_context* context);
    static std::shared_ptr<ServerConnection> Open(bool* stalled);
    // Locked: until `done` holds, woken by Signal from the connection's thread; false when the
    // server has not answered `within`, which marks it stalled, or when waiting has stopped.
    bool WaitUntil(const std::function<bool()>& done, pa_usec_t within);
    void Signal();
    // Every connection alive wakes from its waits, which end.
    static void WakeAll();

    pa_threaded_mainloop* const loop_;
    pa_context* const context_;
    std::atomic<bool> stalled_{false};
    std::atomic<bool> gone_{false};
};
