// The tune as a stream of our own on the sound server.
#pragma once

#include <memory>

#include "MusicOutput.h"
#include "ServerConnection.h"

// The server holds `shape.periodsAhead` periods ahead of what is heard; a stop writes the fade
// over what it holds, so it is heard at once. Null when the server gives no stream.
std::unique_ptr<MusicStream> OpenServerMusic(std::shared_ptr<ServerConnection> server,
                                             FadingRender& render, const StreamShape& shape);
