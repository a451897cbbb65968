// The tune on a device of SDL's, which reaches ALSA where there is no sound server.
#pragma once

#include <memory>

#include "MusicOutput.h"

// SDL asks for all it holds at once, and its stop is heard once the server has played that out.
// Null when no device opens.
std::unique_ptr<MusicStream> OpenSdlMusic(FadingRender& render, const StreamShape& shape);
