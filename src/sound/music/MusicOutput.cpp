// The choice of the tune's stream.
#include "MusicOutput.h"

#include <algorithm>

#include "SdlMusic.h"
#include "ServerMusic.h"

// Turns `allowed` into a set of callbacks and leaves the trying to OpenOutput; the list is only
// searched for membership, so its order carries no weight here.
OpenedStream GameMusicOutputs::Open(const std::vector<Output>& allowed, FadingRender& render,
                                    const StreamShape& shape) {
    const auto may = [&allowed](Output output) {
        return std::find(allowed.begin(), allowed.end(), output) != allowed.end();
    };
    OpenedStream opened;
    OutputWays ways;
    if (may(Output::Server))
        ways.server = [&](std::shared_ptr<ServerConnection> server) {
            opened.stream = OpenServerMusic(std::move(server), render, shape);
            // Set before the result is known, so after a failed try it still names this output;
            // only a non-null stream makes it meaningful.
            opened.output = Output::Server;
            return opened.stream != nullptr;
        };
    if (may(Output::Sdl))
        ways.sdl = [&] {
            opened.stream = OpenSdlMusic(render, shape);
            opened.output = Output::Sdl;
            return opened.stream != nullptr;
        };
    opened.failure = OpenOutput(ways);
    return opened;
}
