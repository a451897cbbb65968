// Plays WAV images in the background, one at a time for the whole program, the newest winning.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "PulseStream.h"
#include "SdlAudio.h"

// The audio device is opened by a worker thread on the first sound, so neither a slow sound
// server nor a missing one ever holds up the caller, and closed again once it has been quiet
// for a while: an open device keeps the sound server's latency low for everyone. Every failure
// is silent.
class EffectPlayer {
  public:
    enum class DeviceState { NotTried, Open, Failed };

    // The one player that the sound components share.
    static EffectPlayer& Instance();

    explicit EffectPlayer(std::chrono::milliseconds closeWhenQuietFor = std::chrono::seconds(3));
    ~EffectPlayer();
    EffectPlayer(const EffectPlayer&) = delete;
    EffectPlayer& operator=(const EffectPlayer&) = delete;

    // Takes a copy of the sample data, so the image may be released as soon as this returns.
    // Cuts off the sound still playing. An image it cannot play is ignored.
    void Play(const std::uint8_t* image, std::size_t size);
    // A sound may follow soon: the device is opened now if it is closed, and kept open for the
    // whole quiet time from now. Opening takes tens of milliseconds, which a click would hear.
    void Warm();

    // Until the worker has handed every sound requested so far to the device (or dropped it),
    // and has opened the device for every Warm.
    bool WaitIdle(std::chrono::milliseconds timeout);

    DeviceState State() const;

  private:
    struct Sound {
        int sdlFormat = 0;
        int channels = 0;
        int rate = 0;
        std::vector<std::uint8_t> pcm;
    };

    // Call locked.
    void StartWorker();
    void Run();
    void OpenDevice();
    bool DeviceOpen() const { return device_ != 0 || stream_ != nullptr; }
    void CloseDeviceIfQuiet();
    void Send(const Sound& sound);
    // On the sound server's own stream; false when none opens for the sound's format.
    bool OpenStream(const pa_sample_spec& layout);
    void SendToServer(const Sound& sound);

    const std::chrono::milliseconds closeWhenQuietFor_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Sound> pending_;
    bool warm_ = false;  // a Warm not yet seen by the worker
    bool busy_ = false;
    bool stopping_ = false;
    DeviceState state_ = DeviceState::NotTried;
    // The device is a stream of our own on the sound server where there is one, held with its
    // connection; SDL's otherwise, held with its subsystem. Only the worker touches them.
    std::unique_ptr<PulseConnection> server_;
    std::unique_ptr<PulseStream> stream_;
    pa_sample_spec streamLayout_{};
    SdlAudio audio_;
    std::uint32_t device_ = 0;
    std::thread worker_;
};
