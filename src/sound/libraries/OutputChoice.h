// The one way everything the game plays reaches the speakers, the effects and the tune alike.
#pragma once

#include <functional>
#include <memory>

#include "PulseStream.h"
#include "SdlAudio.h"

// Why no output opened, as far as anything tells.
enum class OutputFailure { None, Unknown, NoServer, ServerStalled, NoDevice };

// How a player opens its sound on each way out; each gives true when it opened. Either may be
// left empty, to leave that way out.
struct OutputWays {
    // A stream of our own on the sound server (PulseAudio, or PipeWire serving its interface),
    // on the program's one connection to it.
    std::function<bool(std::shared_ptr<PulseConnection> server)> server;
    // SDL, whose audio is held meanwhile; it reaches ALSA where there is no server.
    std::function<bool()> sdl;
};

// The server first, then SDL, then none, with the reason. SDL is not tried past a server that
// has stalled: every way it has leads to that same server, and would wait on it for good. `sdl`
// is released again when SDL was not held before and did not open.
OutputFailure OpenOutput(const OutputWays& ways, SdlAudio& sdl);
