// Trying the ways out in turn, and telling why none opened.
#include "SoundOutput.h"

#include <atomic>

#include "ServerConnection.h"

namespace {
std::atomic<bool> waitingStopped{false};
}  // namespace

OutputFailure OpenOutput(const OutputWays& ways) {
    OutputFailure failure = OutputFailure::Unknown;
    if (ways.server) {
        bool stalled = false;
        std::shared_ptr<ServerConnection> server = ServerConnection::Shared(&stalled);
        if (server && ways.server(server)) return OutputFailure::None;
        // A server that took the connection and then stopped answering the stream has stalled.
        if (stalled || (server && server->Stalled())) return OutputFailure::ServerStalled;
        failure = server ? OutputFailure::NoDevice : OutputFailure::NoServer;
    }
    if (ways.sdl && !WaitingStopped() && ways.sdl()) return OutputFailure::None;
    return failure;
}

void StopWaitingForSound() {
    waitingStopped.store(true);
    ServerConnection::WakeAll();
}

bool WaitingStopped() {
    return waitingStopped.load();
}
