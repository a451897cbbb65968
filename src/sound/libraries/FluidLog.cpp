// FluidSynth log capture: errors are kept for the message box, everything else is dropped.
#include "FluidLog.h"

#include <mutex>

#include "FluidApi.h"

namespace FluidLog {

namespace {

std::mutex& Guard() {
    static std::mutex mutex;
    return mutex;
}

std::string& Last() {
    static std::string text;
    return text;
}

std::string& First() {
    static std::string text;
    return text;
}

// FluidSynth may log from its audio thread as well as from ours.
void KeepError(int, const char* message, void*) {
    std::lock_guard lock(Guard());
    Last() = message ? message : "";
    if (First().empty()) First() = Last();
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
    std::lock_guard lock(Guard());
    Last().clear();
    First().clear();
}

std::string LastError() {
    std::lock_guard lock(Guard());
    return Last();
}

std::string FirstError() {
    std::lock_guard lock(Guard());
    return First();
}

}  // namespace FluidLog
