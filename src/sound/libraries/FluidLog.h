// Keeps FluidSynth quiet and remembers its last error, so a failure can name its cause.
#pragma once

#include <string>

namespace FluidLog {

// Routes every FluidSynth log level here; safe to call any number of times.
void Install();

void ClearLastError();

// The text of the last error FluidSynth logged since ClearLastError, or "" when none.
std::string LastError();
// The first one since ClearLastError: the cause, where later ones only say what failed with it.
std::string FirstError();

}  // namespace FluidLog
