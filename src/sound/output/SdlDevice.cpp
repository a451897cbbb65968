// SDL's audio devices on the library opened at run time, each opened against a deadline.
#include "SdlDevice.h"

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "SdlApi.h"
#include "SoundOutput.h"

namespace {

// An open that did not end in time: SDL may be inside a wait that never ends.
std::atomic<bool> givenUp{false};

struct Attempt {
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    bool abandoned = false;
    SDL_AudioDeviceID device = 0;
};

SDL_AudioDeviceID OpenNow(const SdlApi& sdl, const SDL_AudioSpec& wanted) {
    // SDL would otherwise take over SIGINT and SIGTERM, and the program would no longer end on
    // them.
    sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device = sdl.SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return device;
}

void Close(const SdlApi& sdl, SDL_AudioDeviceID device) {
    sdl.SDL_CloseAudioDevice(device);
    sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

std::unique_ptr<SdlDevice> SdlDevice::Open(const SDL_AudioSpec& wanted) {
    const SdlApi* sdl = givenUp.load() || WaitingStopped() ? nullptr : Sdl();
    if (!sdl) return nullptr;
    auto attempt = std::make_shared<Attempt>();
    std::thread([attempt, sdl, wanted] {
        const SDL_AudioDeviceID device = OpenNow(*sdl, wanted);
        {
            std::lock_guard lock(attempt->mutex);
            attempt->finished = true;
            attempt->device = device;
            // Nobody takes it now; it was never started, so nothing was played into it.
            if (attempt->abandoned && device != 0) Close(*sdl, device);
        }
        attempt->ended.notify_all();
        ForgetSdlThreadData();
    }).detach();
    std::unique_lock lock(attempt->mutex);
    const auto limit = std::chrono::steady_clock::now() + kOpenWithin;
    // In short steps, so that the program's end is not held up by the rest.
    while (!attempt->finished && !WaitingStopped() && std::chrono::steady_clock::now() < limit)
        attempt->ended.wait_for(lock, std::chrono::milliseconds(10));
    if (!attempt->finished) {
        attempt->abandoned = true;
        givenUp.store(true);
        return nullptr;
    }
    if (attempt->device == 0) return nullptr;
    return std::unique_ptr<SdlDevice>(new SdlDevice(attempt->device));
}

SdlDevice::~SdlDevice() {
    Close(*Sdl(), id_);
}

void SdlDevice::Start() {
    Sdl()->SDL_PauseAudioDevice(id_, 0);
}
