// An output for the tune that records instead of playing: the test pulls the sound, faster than
// real time and with no sound card, through the player's own open, stop and resume. Or, made
// with `Real`, the game's own output, watched for its streams and the tune's place.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "MusicOutput.h"
#include "MusicPlayerOptions.h"

class RecordedTune : public MusicOutputs, public std::enable_shared_from_this<RecordedTune> {
  public:
    enum class Kind { Recorded, Real };
    explicit RecordedTune(Kind kind = Kind::Recorded) : kind_(kind) {}

    OpenedStream Open(const std::vector<Output>& allowed, FadingRender& render,
                      const StreamShape& shape) override;

    // The next `frames`, interleaved stereo 16-bit: the fade of a stop first, then what the open
    // stream renders, silence where none is open.
    std::vector<std::int16_t> Pull(int frames);
    // Until the player's worker has opened (or shut) its stream, for the condition to hold.
    bool WaitForStream(bool open, std::chrono::milliseconds within = std::chrono::seconds(10));

    // Where the tune stands, in MIDI ticks, and its length; 0 before the first open. Only while
    // the player that opened the stream has its tune open.
    int Tick() const;
    int TotalTicks() const;
    // The name the open SoundFont was loaded by: the file's path, or the cut's own name.
    std::string SoundFontName() const;

  private:
    class Stream;
    friend class Stream;

    const Kind kind_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    FadingRender* render_ = nullptr;
    bool streaming_ = false;
    std::vector<float> faded_;
};

// The player's options with its streams made by `tune`, at `sampleRate`.
MusicPlayerOptions RecordedBy(const std::shared_ptr<RecordedTune>& tune,
                              double sampleRate = MusicPlayerOptions{}.sampleRate);
