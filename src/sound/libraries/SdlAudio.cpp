// SDL's audio subsystem and output devices, on the library opened at run time.
#include "SdlAudio.h"

#include <SDL.h>

#include "SdlApi.h"

namespace quelvara::sound {

bool SdlAudio::Acquire() {
    const SdlApi* sdl = Sdl();
    if (!m_held && sdl) {
        // SDL would otherwise take over SIGINT and SIGTERM, and the program would no longer end
        // on them.
        sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        m_held = sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    return m_held;
}

void SdlAudio::Release() {
    if (m_held) Sdl()->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_held = false;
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

}  // namespace quelvara::sound
