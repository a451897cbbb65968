// The three libraries the sound is made with, each opened once for the whole program.
#include <atomic>

#include "FluidApi.h"
#include "PulseApi.h"
#include "SdlApi.h"
#include "SoundErrors.h"

namespace {
std::atomic<bool> sdlOpened{false};
}  // namespace

const FluidApi& Fluid() {
    std::string why;
    const FluidApi* fluid = OpenedLibrary<FluidApi>(QUELVARA_FLUIDSYNTH_SONAME, &why);
    if (!fluid) throw SynthError(why);
    return *fluid;
}

const PulseApi* Pulse() {
    return OpenedLibrary<PulseApi>(QUELVARA_PULSE_SONAME);
}

const SdlApi* Sdl() {
    const SdlApi* sdl = OpenedLibrary<SdlApi>(QUELVARA_SDL2_SONAME);
    if (sdl) sdlOpened.store(true);
    return sdl;
}

void ForgetSdlThreadData() {
    if (sdlOpened.load()) Sdl()->SDL_TLSCleanup();
}
