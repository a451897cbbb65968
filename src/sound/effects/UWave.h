// The sound component: a WAV image held in memory, stored with its form, played on request.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <vector>

#include "Persistent.h"

// Holds one whole RIFF/WAVE file image, or nothing.
class TWaveData : public TPersistent {
  public:
    TWaveData() = default;
    TWaveData(const TWaveData& other);
    TWaveData& operator=(const TWaveData& other);
    ~TWaveData() override;

    std::string ClassName() const override { return "TWaveData"; }

    // The image bytes, or nullptr when empty.
    const std::uint8_t* Bytes() const { return bytes_.empty() ? nullptr : bytes_.data(); }
    std::int32_t Size() const { return static_cast<std::int32_t>(bytes_.size()); }

    void Clear();
    void SetData(std::int32_t size, const void* buffer);
    bool IsEmpty() const { return bytes_.empty(); }
    bool HasData() const { return !bytes_.empty(); }

    // No source clears; another holder gives a deep copy; anything else is refused.
    void Assign(const TPersistent* source) override;

    // The byte count (4 bytes, little-endian) and then the bytes.
    virtual void ReadData(std::istream& stream);
    virtual void WriteData(std::ostream& stream) const;

    // A missing file or a directory leaves the holder empty; read failures raise InOutError.
    virtual void LoadFromFile(const std::filesystem::path& fileName);

    // Starts the sound in the background; an empty holder is silent.
    virtual void Play() const;

  private:
    std::vector<std::uint8_t> bytes_;
};

// The component placed on a form; it owns its holder for its whole life.
class TWave {
  public:
    using NotifyEvent = std::function<void(TWave& sender)>;

    TWave() = default;
    TWave(const TWave&) = delete;
    TWave& operator=(const TWave&) = delete;

    TWaveData& WaveData() { return waveData_; }
    const TWaveData& WaveData() const { return waveData_; }
    // Copies into the owned holder; the holder itself is never replaced.
    void SetWaveData(const TWaveData& value) { waveData_.Assign(&value); }

    NotifyEvent OnPlay;

    // Fires OnPlay, even when there is nothing to hear, then plays.
    void Play();

  private:
    TWaveData waveData_;
};
