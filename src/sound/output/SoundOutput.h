// The one way everything the game plays reaches the speakers, the effects and the tune alike.
#pragma once

#include <functional>
#include <memory>

#include "Outputs.h"

class ServerConnection;

// Why no output opened, as far as anything tells.
enum class OutputFailure { None, Unknown, NoServer, ServerStalled, NoDevice };

// How a player opens its sound on each way out; each gives true when it opened. Either may be
// left empty, to leave that way out.
struct OutputWays {
    // On the program's one connection to the server.
    std::function<bool(std::shared_ptr<ServerConnection> server)> server;
    std::function<bool()> sdl;
};

// The server first, then SDL, then none, with the reason. SDL is not tried past a server that has
// stalled, as every way it has leads to that same server, nor once waiting has stopped.
OutputFailure OpenOutput(const OutputWays& ways);

// The program is ending: every wait on a server or on SDL ends now, and none starts again.
void StopWaitingForSound();
bool WaitingStopped();
