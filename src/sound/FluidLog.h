// Keeps FluidSynth quiet and remembers its last error, so a failure can name its cause.
#pragma once

#include <string>

namespace quelvara::sound::FluidLog {

// Routes every FluidSynth log level here; safe to call any number of times.
void Install();

void ClearLastError();

// The text of the last error FluidSynth logged since ClearLastError, or "" when none.
std::string LastError();

}  // namespace quelvara::sound::FluidLog
