// Resolves the sound server's client functions once, for the whole program.
#include "PulseApi.h"

#include <optional>
#include <stdexcept>

#include "SharedLibrary.h"

namespace {

// A runtime_error from the library or one of its symbols gives an empty result, never a
// half-filled table.
std::optional<PulseApi> Resolve() {
    try {
        static const SharedLibrary library(QUELVARA_PULSE_SONAME);
        PulseApi api;
#define QUELVARA_RESOLVE(name) api.name = library.Symbol<decltype(&::name)>(#name);
        QUELVARA_PULSE_FUNCTIONS(QUELVARA_RESOLVE)
#undef QUELVARA_RESOLVE
        return api;
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

}  // namespace

// The first result is kept, failure included: after a null, later calls return null without trying
// again.
const PulseApi* Pulse() {
    static const std::optional<PulseApi> api = Resolve();
    return api ? &*api : nullptr;
}
