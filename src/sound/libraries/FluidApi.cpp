// Resolves the FluidSynth functions once, for the whole program.
#include "FluidApi.h"

#include <stdexcept>

#include "SharedLibrary.h"
#include "SoundErrors.h"

namespace {

FluidApi Resolve() {
    try {
        static const SharedLibrary library(QUELVARA_FLUIDSYNTH_SONAME);
        FluidApi api;
#define QUELVARA_RESOLVE(name) api.name = library.Symbol<decltype(&::name)>(#name);
        QUELVARA_FLUID_FUNCTIONS(QUELVARA_RESOLVE)
#undef QUELVARA_RESOLVE
        return api;
    } catch (const std::runtime_error& error) {
        throw SynthError(error.what());
    }
}

}  // namespace

const FluidApi& Fluid() {
    // A failed first attempt raises out of the initialiser, so the next call tries again.
    static const FluidApi api = Resolve();
    return api;
}
