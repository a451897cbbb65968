// The WAV image holder and the sound component.
#include "UWave.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>

#include "EffectPlayer.h"
#include "SoundErrors.h"

namespace {

std::string ErrnoText() {
    return std::generic_category().message(errno);
}

}  // namespace

void TWaveData::Clear() {
    // The effect player keeps its own copy of what it plays, so releasing here never cuts a sound.
    std::vector<std::uint8_t>().swap(bytes_);
}

void TWaveData::SetData(std::int32_t size, const void* buffer) {
    Clear();
    if (size <= 0 || buffer == nullptr) return;
    const auto* first = static_cast<const std::uint8_t*>(buffer);
    bytes_.assign(first, first + size);
}

void TWaveData::LoadFromFile(const std::filesystem::path& fileName) {
    Clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) return;

    std::ifstream file(fileName, std::ios::binary | std::ios::ate);
    if (!file) throw InOutError("I/O error: cannot open " + fileName.string() + ": " + ErrnoText());
    const std::streamoff length = file.tellg();
    if (length < 0)
        throw InOutError("I/O error: cannot read " + fileName.string() + ": " + ErrnoText());
    // The holder counts in signed 32 bits; a longer file cannot be held and must not wrap around.
    if (length > std::numeric_limits<std::int32_t>::max())
        throw InOutError("I/O error: " + fileName.string() + " is too large for a sound");
    if (length == 0) return;

    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), length))
        throw InOutError("I/O error: cannot read " + fileName.string() + ": " + ErrnoText());
    bytes_ = std::move(bytes);
}

void TWaveData::Play() const {
    if (IsEmpty()) return;
    EffectPlayer::Instance().Play(bytes_.data(), bytes_.size());
}
