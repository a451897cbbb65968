// The SDL audio functions the sound players use, found in the library when first needed.
#pragma once

#include <SDL.h>

#include "SharedLibrary.h"

// One table, read as a list.
// clang-format off
#define QUELVARA_SDL_FUNCTIONS(X)                                                            \
    X(SDL_SetHint) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_OpenAudioDevice)          \
    X(SDL_PauseAudioDevice) X(SDL_CloseAudioDevice) X(SDL_QueueAudio) X(SDL_ClearQueuedAudio) \
    X(SDL_GetQueuedAudioSize) X(SDL_BuildAudioCVT) X(SDL_ConvertAudio) X(SDL_TLSCleanup)
// clang-format on

QUELVARA_LIBRARY_TABLE(SdlApi, QUELVARA_SDL_FUNCTIONS);

// Opens the library on the first call, from whichever thread; null when it cannot be opened,
// since every use of SDL here fails silently.
const SdlApi* Sdl();

// Frees SDL's data for the calling thread (its error text), if SDL has been opened at all.
void ForgetSdlThreadData();
