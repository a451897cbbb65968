// Plays the effects in the background, one at a time for the whole program, the newest winning.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "EffectSound.h"
#include "PulseStream.h"
#include "SdlAudio.h"

// The output, the one every sound of the game takes (OpenOutput), is opened by a worker thread
// on the first sound, so neither a slow sound server nor a missing one ever holds up the caller,
// and closed again once it has been quiet for a while: an open stream keeps the sound server's
// latency low for everyone. An output that failed, or a server that went away, is tried afresh
// by the next sound. Every failure is silent.
class EffectPlayer {
  public:
    enum class DeviceState { NotTried, Open, Failed };

    // The one player that the sound components share.
    static EffectPlayer& Instance();

    explicit EffectPlayer(std::chrono::milliseconds closeWhenQuietFor = std::chrono::seconds(3));
    // A sound still playing is faded out, so the program ends on silence.
    ~EffectPlayer();
    EffectPlayer(const EffectPlayer&) = delete;
    EffectPlayer& operator=(const EffectPlayer&) = delete;

    // Cuts off the sound still playing; null is ignored.
    void Play(std::shared_ptr<const EffectSound> sound);
    // A sound may follow soon: the output is opened now if it is closed, and kept open for the
    // whole quiet time from now. Opening takes tens of milliseconds, which a click would hear.
    void Warm();

    // Until the worker has handed every sound requested so far to the output (or dropped it),
    // and has opened the output for every Warm.
    bool WaitIdle(std::chrono::milliseconds timeout);

    DeviceState State() const;

  private:
    using Sound = std::shared_ptr<const EffectSound>;

    // Call locked.
    void StartWorker();
    void Run();
    void OpenDevice();
    bool DeviceOpen() const { return device_ != 0 || stream_ != nullptr; }
    void CloseDevice();
    void CloseDeviceIfQuiet();
    void Send(const Sound& sound);
    // A stream of our own on `server`; false when none opens for the sound's layout.
    bool OpenStream(std::shared_ptr<PulseConnection> server, const pa_sample_spec& layout);
    void SendToServer(const Sound& sound);
    void SendToSdl(const EffectSound& sound);
    // What still sounds on the server is brought down to silence, and heard so.
    void FadeOutOnServer();

    const std::chrono::milliseconds closeWhenQuietFor_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    Sound pending_;
    bool warm_ = false;  // a Warm not yet seen by the worker
    bool busy_ = false;
    bool stopping_ = false;
    DeviceState state_ = DeviceState::NotTried;
    // The output is a stream of our own on the sound server where there is one; SDL's
    // otherwise, held with its subsystem. Only the worker touches them, and the destructor
    // once the worker has gone.
    std::unique_ptr<PulseStream> stream_;
    pa_sample_spec streamLayout_{};
    // The last sound given to the stream, and the byte offset it starts at there.
    Sound sounding_;
    std::int64_t soundingFrom_ = 0;
    SdlAudio audio_;
    std::uint32_t device_ = 0;
    std::thread worker_;
};
