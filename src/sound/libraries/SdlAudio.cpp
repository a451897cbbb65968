// SDL's audio subsystem and output devices, on the library opened at run time.
#include "SdlAudio.h"

#include <SDL.h>

#include "SdlApi.h"

bool SdlAudio::Acquire() {
    const SdlApi* sdl = Sdl();
    if (!held_ && sdl) {
        // SDL would otherwise take over SIGINT and SIGTERM, and the program would no longer end
        // on them.
        sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        held_ = sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    return held_;
}

void SdlAudio::Release() {
    if (held_) Sdl()->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    held_ = false;
}

std::uint32_t SdlAudio::OpenOutput(const SDL_AudioSpec& wanted) {
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device = Sdl()->SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device != 0) Sdl()->SDL_PauseAudioDevice(device, 0);
    return device;
}

void SdlAudio::CloseOutput(std::uint32_t device) {
    Sdl()->SDL_CloseAudioDevice(device);
}
