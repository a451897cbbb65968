// Trying the ways out in turn, and telling why none opened.
#include "OutputChoice.h"

OutputFailure OpenOutput(const OutputWays& ways, SdlAudio& sdl) {
    OutputFailure failure = OutputFailure::Unknown;
    if (ways.server) {
        bool stalled = false;
        std::shared_ptr<PulseConnection> server = PulseConnection::Shared(&stalled);
        if (server && ways.server(server)) return OutputFailure::None;
        // A server that took the connection and then stopped answering the stream has stalled.
        if (server && server->Stalled()) stalled = true;
        if (stalled) return OutputFailure::ServerStalled;
        failure = server ? OutputFailure::NoDevice : OutputFailure::NoServer;
    }
    if (ways.sdl) {
        // An earlier stream may still be shutting down on SDL, holding it.
        const bool acquiredHere = !sdl.Held();
        if (sdl.Acquire()) {
            if (ways.sdl()) return OutputFailure::None;
            if (acquiredHere) sdl.Release();
        }
    }
    return failure;
}
