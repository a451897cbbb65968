// The choice of the effects' output.
#include "EffectOutput.h"

#include "OutputChoice.h"
#include "SdlEffects.h"
#include "ServerEffects.h"

std::unique_ptr<EffectOutput> GameEffectOutputs::Open() {
    std::unique_ptr<EffectOutput> opened;
    auto sdl = std::make_unique<SdlEffects>();
    OutputWays ways;
    ways.server = [&opened](std::shared_ptr<PulseConnection> server) {
        opened = ServerEffects::Open(std::move(server));
        return opened != nullptr;
    };
    ways.sdl = [&sdl] { return sdl->OpenDevice(); };
    if (OpenOutput(ways, sdl->Audio()) != OutputFailure::None) return nullptr;
    return opened ? std::move(opened) : std::move(sdl);
}
