// SDL's audio, set up the one way the effects and the tune both use it.
#pragma once

#include <cstdint>

struct SDL_AudioSpec;

// SDL's audio subsystem, held for as long as a device or a stream of ours uses it. Every
// failure is silent: the caller goes without sound, or tries its next way out.
class SdlAudio {
  public:
    SdlAudio() = default;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    ~SdlAudio() { Release(); }

    bool Held() const { return held_; }
    // Opens the library if need be and starts the subsystem; false when either fails.
    bool Acquire();
    void Release();

    // The default output opened for `wanted` exactly (SDL converts for the hardware) and
    // already playing, or 0 when it does not open. Only while held.
    static std::uint32_t OpenOutput(const SDL_AudioSpec& wanted);
    static void CloseOutput(std::uint32_t device);

  private:
    bool held_ = false;
};
