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

// The program's connection to the server and the thread that answers it, shared by the effects
// and the tune, so that both follow one rule for a server that stalls or goes away: a server
// that takes longer than kAnswerTime over a question has stalled, and from then on nothing
// waits on that connection; one that has gone away leaves it failed. Either way the next
// Shared() opens a new one. Every failure is silent: the caller tries its next way out.
class PulseConnection {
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
    static std::shared_ptr<PulseConnection> Shared(bool* stalled = nullptr);
    // The program is ending: every wait on a server ends now, and none starts again.
    static void StopWaiting();

    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Stalled or gone: whoever holds it should let it go and ask Shared() again. From any thread.
    bool Lost() const;
    // Took longer than it may over an answer: every other client of it would wait on it too.
    bool Stalled() const { return stalled_.load(); }

    // Holds the connection's thread off; a stream's *Locked calls need it.
    class Lock {
      public:
        explicit Lock(PulseConnection& connection);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

      private:
        pa_threaded_mainloop* const loop_;
    };

  private:
    friend class PulseStream;
    PulseConnection(pa_threaded_mainloop* loop, pa_context* context);
    static std::shared_ptr<PulseConnection> Open(bool* stalled);
    // Locked: until `done` holds, woken by Signal from the connection's thread; false when the
    // server has not answered `within`, which marks it stalled, or when waiting has stopped.
    template <typename Done>
    bool WaitUntil(Done done, pa_usec_t within);
    void Signal();

    pa_threaded_mainloop* const loop_;
    pa_context* const context_;
    std::atomic<bool> stalled_{false};
    std::atomic<bool> gone_{false};
};

// One playback stream on a connection, which it keeps for as long as it lives.
class PulseStream {
  public:
    // On the connection's thread: fills `bytes` (whole frames) with the next sound.
    using Fill = std::function<void(std::uint8_t* data, std::size_t bytes)>;

    // Connected, with `first` written as soon as the server takes it, and playing once the
    // server holds `buffer.prebuf` bytes; `fill` (if any) answers every request for more.
    static std::unique_ptr<PulseStream> Open(std::shared_ptr<PulseConnection> connection,
                                             const char* name, const pa_sample_spec& layout,
                                             const pa_buffer_attr& buffer, Fill fill,
                                             std::span<const std::uint8_t> first = {});
    // What the server still holds is dropped at once.
    ~PulseStream();
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    PulseConnection& Connection() { return *connection_; }
    // The server has dropped the stream, gone away or stalled: it plays nothing any more.
    bool Lost() const;

    // Byte offsets from the stream's start.
    struct Position {
        std::int64_t taken;    // taken by the sink to be mixed: from here on it can be replaced
        std::int64_t heard;    // being played out now, the sink's own delay taken off
        std::int64_t written;  // the end of what has been given to the server
    };
    // Asked of the server now; none when it does not answer.
    std::optional<Position> NowLocked();
    // No more requests are answered: the stream plays out what it holds, then runs dry.
    void StopFillingLocked();
    // Puts `sound` in place of what the server holds from `offset` on.
    void WriteAtLocked(std::int64_t offset, std::span<const std::uint8_t> sound);
    // Not locked: until what is heard reaches `offset`, so that a fade written there is heard
    // before the stream goes; bounded by `within`, should the server stall.
    void AwaitHeard(std::int64_t offset, std::chrono::milliseconds within);

  private:
    PulseStream(std::shared_ptr<PulseConnection> connection, pa_stream* stream, Fill fill);
    static void Requested(pa_stream* stream, std::size_t bytes, void* self);

    const std::shared_ptr<PulseConnection> connection_;
    pa_stream* const stream_;
    Fill fill_;
    std::int64_t written_ = 0;
    std::atomic<bool> ended_{false};
};
