// Sound sent straight to the sound server through its own client library, which, unlike SDL,
// can replace what the server already holds: a stop is heard at once however deep its buffer.
#pragma once

#include <pulse/pulseaudio.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

// A connection to the server and the thread that answers it. Every failure is silent: the
// caller tries its next way out.
class PulseConnection {
  public:
    // How long the server may take over any one answer.
    static constexpr pa_usec_t kAnswerTime = 2 * PA_USEC_PER_SEC;

    // Null when the library, or a server to connect to, is not to be had; `stalled` (if given)
    // tells a server that took the connection and did not answer in time, whose every other
    // client (SDL's, FluidSynth's, ALSA's plug-in) would wait on it without end.
    static std::unique_ptr<PulseConnection> Open(const char* name, bool* stalled = nullptr);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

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
    // Locked: until `done` holds, woken by Signal from the connection's thread; false when the
    // server has not answered within kAnswerTime. A server that has stalled must not hold up
    // the worker that waits, nor with it the program's close.
    template <typename Done>
    bool WaitUntil(Done done);
    void Signal();

    pa_threaded_mainloop* const loop_;
    pa_context* const context_;
};

// One playback stream on a connection, which must outlive it.
class PulseStream {
  public:
    // On the connection's thread: fills `bytes` (whole frames) with the next sound.
    using Fill = std::function<void(std::uint8_t* data, std::size_t bytes)>;

    // Connected, with `first` written as soon as the server takes it, and playing once the
    // server holds `buffer.prebuf` bytes; `fill` (if any) answers every request for more.
    static std::unique_ptr<PulseStream> Open(PulseConnection& connection, const char* name,
                                             const pa_sample_spec& layout,
                                             const pa_buffer_attr& buffer, Fill fill,
                                             std::span<const std::uint8_t> first = {});
    // What the server still holds is dropped at once.
    ~PulseStream();
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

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

  private:
    PulseStream(PulseConnection& connection, pa_stream* stream, Fill fill);
    static void Requested(pa_stream* stream, std::size_t bytes, void* self);

    PulseConnection& connection_;
    pa_stream* const stream_;
    Fill fill_;
    std::int64_t written_ = 0;
};
