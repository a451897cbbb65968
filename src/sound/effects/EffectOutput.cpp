// The choice of the effects' output.
#include "EffectOutput.h"

#include "SdlEffects.h"
#include "ServerEffects.h"
#include "SoundOutput.h"

// Each way stores its output in `opened` and returns whether it got one; null goes back if none
// did.
std::unique_ptr<EffectOutput> GameEffectOutputs::Open() {
    std::unique_ptr<EffectOutput> opened;
    OutputWays ways;
    ways.server = [&opened](std::shared_ptr<ServerConnection> server) {
        opened = ServerEffects::Open(std::move(server));
        return opened != nullptr;
    };
    ways.sdl = [&opened] {
        opened = SdlEffects::Open();
        return opened != nullptr;
    };
    // The ways capture `opened` by reference, so none may run after this function returns.
    OpenOutput(ways);
    return opened;
}
