// The choice of the tune's stream.
#include "MusicOutput.h"

#include <algorithm>

#include "OutputChoice.h"
#include "SdlMusic.h"
#include "ServerMusic.h"

OpenedStream MusicStream::OpenFirst(const std::vector<std::string>& drivers, FadingRender& render,
                                    SdlAudio& sdl, const StreamShape& shape) {
    const auto allowed = [&drivers](const char* name) {
        return std::find(drivers.begin(), drivers.end(), name) != drivers.end();
    };
    OpenedStream opened;
    OutputWays ways;
    if (allowed("pulse"))
        ways.server = [&](std::shared_ptr<PulseConnection> server) {
            opened.stream = OpenServerMusic(std::move(server), render, shape);
            opened.driver = "pulse";
            return opened.stream != nullptr;
        };
    if (allowed("sdl2"))
        ways.sdl = [&] {
            opened.stream = OpenSdlMusic(render, shape);
            opened.driver = "sdl2";
            return opened.stream != nullptr;
        };
    opened.failure = OpenOutput(ways, sdl);
    return opened;
}
