// The tune's sound on its way out: the streams it plays through, and the choice of one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "FadingRender.h"
#include "SoundOutput.h"

// How a stream is to be made: the rate, the stretch rendered at a time, how many of those the
// sound server is to hold ahead of what is heard, and the fade at a stop.
struct StreamShape {
    double sampleRate = 44100.0;
    int periodFrames = 4096;
    int periodsAhead = 4;
    double fadeSeconds = 0.010;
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
};

struct OpenedStream {
    std::unique_ptr<MusicStream> stream;
    Output output = Output::Server;
    OutputFailure failure = OutputFailure::Unknown;
};

// Where the tune's streams are opened: the game's own output, or a test's.
class MusicOutputs {
  public:
    virtual ~MusicOutputs() = default;
    // On the first of `allowed` that opens; no stream when none does, with the reason when it is
    // known.
    virtual OpenedStream Open(const std::vector<Output>& allowed, FadingRender& render,
                              const StreamShape& shape) = 0;
};

// The output every sound of the game takes (OpenOutput): on the server a stream of our own,
// which stops at once however much it holds (ServerMusic); on SDL a device of our own, whose
// stop waits for what the server holds (SdlMusic).
class GameMusicOutputs final : public MusicOutputs {
  public:
    OpenedStream Open(const std::vector<Output>& allowed, FadingRender& render,
                      const StreamShape& shape) override;
};
