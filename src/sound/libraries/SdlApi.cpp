// Resolves the SDL functions once, for the whole program.
#include "SdlApi.h"

#include <atomic>
#include <optional>
#include <stdexcept>

#include "SharedLibrary.h"

namespace {

// Set only once the table is complete, so ForgetSdlThreadData can look without loading SDL itself.
std::atomic<const SdlApi*> g_opened{nullptr};

std::optional<SdlApi> Resolve() {
    try {
        static const SharedLibrary library(QUELVARA_SDL2_SONAME);
        SdlApi api;
#define QUELVARA_RESOLVE(name) api.name = library.Symbol<decltype(&::name)>(#name);
        QUELVARA_SDL_FUNCTIONS(QUELVARA_RESOLVE)
#undef QUELVARA_RESOLVE
        return api;
    } catch (const std::runtime_error&) {
        // One missing symbol discards the whole table, so callers need not test single pointers.
        return std::nullopt;
    }
}

}  // namespace

const SdlApi* Sdl() {
    // A failure is kept too: later calls return null without trying again.
    static const std::optional<SdlApi> api = Resolve();
    if (api) g_opened.store(&*api);
    return api ? &*api : nullptr;
}

void ForgetSdlThreadData() {
    if (const SdlApi* sdl = g_opened.load()) sdl->SDL_TLSCleanup();
}
