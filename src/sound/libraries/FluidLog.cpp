// FluidSynth log capture: errors are kept for the message box, everything else is dropped.
#include "FluidLog.h"

#include <mutex>

#include "FluidApi.h"

namespace FluidLog {

namespace {

struct Kept {
    std::mutex mutex;
    std::string first;
    std::string last;
};

Kept& Errors() {
    // Never destroyed: an open left running at the program's end may still log.
    static Kept* const kept = new Kept;
    return *kept;
}

// FluidSynth may log from its audio thread as well as from ours.
void KeepError(int, const char* message, void*) {
    Kept& kept = Errors();
    std::lock_guard lock(kept.mutex);
    kept.last = message ? message : "";
    if (kept.first.empty()) kept.first = kept.last;
}

void Drop(int, const char*, void*) {}

}  // namespace

void Install() {
    static std::once_flag once;
    std::call_once(once, [] {
        Fluid().fluid_set_log_function(FLUID_PANIC, KeepError, nullptr);
        Fluid().fluid_set_log_function(FLUID_ERR, KeepError, nullptr);
        Fluid().fluid_set_log_function(FLUID_WARN, Drop, nullptr);
        Fluid().fluid_set_log_function(FLUID_INFO, Drop, nullptr);
        Fluid().fluid_set_log_function(FLUID_DBG, Drop, nullptr);
    });
}

void ClearLastError() {
    Kept& kept = Errors();
    std::lock_guard lock(kept.mutex);
    kept.last.clear();
    kept.first.clear();
}

std::string LastError() {
    Kept& kept = Errors();
    std::lock_guard lock(kept.mutex);
    return kept.last;
}

std::string FirstError() {
    Kept& kept = Errors();
    std::lock_guard lock(kept.mutex);
    return kept.first;
}

}  // namespace FluidLog
