// The WAV image holder and the sound component.
#include "SoundEffect.h"

#include <limits>
#include <system_error>

#include "EffectPlayer.h"
#include "EffectSound.h"
#include "RegularFile.h"
#include "SoundErrors.h"

void EffectRecording::Clear() {
    // The effect player keeps its own copy of what it plays, so releasing here never cuts a sound.
    std::vector<std::uint8_t>().swap(bytes_);
    sound_.reset();
}

void EffectRecording::SetData(std::int32_t size, const void* buffer) {
    Clear();
    if (size <= 0 || buffer == nullptr) return;
    const auto* first = static_cast<const std::uint8_t*>(buffer);
    bytes_.assign(first, first + size);
    sound_ = DecodeEffect(bytes_);
}

void EffectRecording::LoadFromFile(const std::filesystem::path& fileName) {
    Clear();
    // The holder counts in signed 32 bits; a longer file cannot be held and must not wrap around.
    const FileContents file =
        ReadRegularFile(NativePath(fileName.string()), std::numeric_limits<std::int32_t>::max());
    if (file.state == FileContents::State::Missing || file.why.type != 0) return;
    if (file.why.tooLarge)
        throw InOutError("I/O error: " + fileName.string() + " is too large for a sound");
    if (file.state == FileContents::State::Unreadable)
        throw InOutError("I/O error: cannot read " + fileName.string() + ": " +
                         std::generic_category().message(file.why.error));
    bytes_.assign(file.bytes.begin(), file.bytes.end());
    sound_ = DecodeEffect(bytes_);
}

void EffectRecording::Play() const {
    if (sound_) EffectPlayer::Instance().Play(sound_);
}

void WarmEffectOutput() {
    EffectPlayer::Instance().Warm();
}

void EndEffectsBy(std::chrono::steady_clock::time_point by) {
    EffectPlayer::Instance().EndBy(by);
}
