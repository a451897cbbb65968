// The sound component: a WAV image held in memory, played on request.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

struct EffectSound;

// Holds one whole RIFF/WAVE file image, or nothing. Copies are deep.
class EffectRecording {
  public:
    // The image bytes, or nullptr when empty.
    const std::uint8_t* Bytes() const { return bytes_.empty() ? nullptr : bytes_.data(); }
    std::int32_t Size() const { return static_cast<std::int32_t>(bytes_.size()); }

    void Clear();
    void SetData(std::int32_t size, const void* buffer);
    bool IsEmpty() const { return bytes_.empty(); }
    bool HasData() const { return !bytes_.empty(); }

    // A missing file or a directory leaves the holder empty; read failures raise InOutError.
    void LoadFromFile(const std::filesystem::path& fileName);

    // Starts the sound in the background; an empty holder is silent.
    void Play() const;

  private:
    std::vector<std::uint8_t> bytes_;
    // The image's sound, decoded once when the image is set; null when it cannot be played.
    std::shared_ptr<const EffectSound> sound_;
};

// A sound may follow soon: the output the components share is readied for it (opening one takes
// tens of milliseconds, which a click would hear).
void WarmEffectOutput();
// The program is ending: an effect still playing fades out, heard so by `by` at the latest, and
// no effect plays after it.
void EndEffectsBy(std::chrono::steady_clock::time_point by);

// The component placed on a form; it owns its recording for its whole life.
class SoundEffect {
  public:
    SoundEffect() = default;
    SoundEffect(const SoundEffect&) = delete;
    SoundEffect& operator=(const SoundEffect&) = delete;

    EffectRecording& Recording() { return recording_; }
    const EffectRecording& Recording() const { return recording_; }

    void Play() const { recording_.Play(); }

  private:
    EffectRecording recording_;
};
