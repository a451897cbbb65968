// The ways out the game's sound may take.
#pragma once

// Tried in this order: a stream of our own on the sound server (PulseAudio, or PipeWire serving
// its interface), which alone can replace what the server holds, so a stop is heard at once;
// then SDL, which reaches ALSA where there is no server.
enum class Output { Server, Sdl };
