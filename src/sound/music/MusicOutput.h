// The tune's sound on its way out: the streams it plays through, and the choice of one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FadingRender.h"
#include "OutputChoice.h"
#include "SdlAudio.h"

// How a stream is to be made: the rate, the stretch rendered at a time, how many of those the
// sound server is to hold ahead of what is heard, and the fade at a stop.
struct StreamShape {
    double sampleRate = 44100.0;
    int periodFrames = 4096;
    int periodsAhead = 4;
    double fadeSeconds = 0.010;
};

class MusicStream;

struct OpenedStream {
    std::unique_ptr<MusicStream> stream;
    std::string driver;
    OutputFailure failure = OutputFailure::Unknown;
};

// One open audio stream pulling its sound from a FadingRender.
class MusicStream {
  public:
    virtual ~MusicStream() = default;

    // Brings the sound down to nothing over the fade and returns once that has been heard, so
    // the stream can be shut without a tick. Returns the frames rendered that will never be
    // heard (dropped from the server's buffer), for the tune to go back over.
    virtual std::int64_t FadeOut() = 0;
    // The sound already handed on is made again from the render, as near to now as the stream
    // allows: a tune started while the stream played silence is heard at once. Only the stream
    // of our own on the sound server can; the others play out what they hold first.
    virtual void Refresh() {}
    // The output has gone (its server went away or stalled): it plays nothing any more, and a
    // new stream must take its place. Only the stream of our own on the sound server can tell.
    virtual bool Lost() const { return false; }

    // The output every sound of the game takes (OpenOutput), on the ways `drivers` names, and
    // the way's name; no stream when none opens, with the reason when it is known. "pulse" is a
    // stream of our own on the sound server, which stops at once however much it holds; "sdl2"
    // a device of our own on SDL (which reaches ALSA where there is no server), whose stop waits
    // for what the server holds.
    static OpenedStream OpenFirst(const std::vector<std::string>& drivers, FadingRender& render,
                                  SdlAudio& sdl, const StreamShape& shape);
};

// Opens the tune's streams somewhere else than the game's own output (MusicStream::OpenFirst).
class MusicOutputs {
  public:
    virtual ~MusicOutputs() = default;
    virtual OpenedStream Open(const std::vector<std::string>& drivers, FadingRender& render,
                              SdlAudio& sdl, const StreamShape& shape) = 0;
};
