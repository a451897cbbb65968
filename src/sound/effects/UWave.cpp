// The WAV image holder and the sound component.
#include "UWave.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>
#include <system_error>

#include "ByteOrder.h"
#include "EffectPlayer.h"
#include "SoundErrors.h"

namespace {

// Stored counts are trusted only as far as the bytes behind them go: reading in slices keeps a
// damaged count from allocating more than the stream actually holds.
constexpr std::size_t kReadSlice = 64 * 1024;

std::string ErrnoText() {
    return std::generic_category().message(errno);
}

}  // namespace

TWaveData::TWaveData(const TWaveData& other) : TPersistent(other), bytes_(other.bytes_) {}

TWaveData& TWaveData::operator=(const TWaveData& other) {
    Assign(&other);
    return *this;
}

TWaveData::~TWaveData() {
    Clear();
}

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

void TWaveData::Assign(const TPersistent* source) {
    if (source == nullptr) {
        Clear();
        return;
    }
    if (const auto* wave = dynamic_cast<const TWaveData*>(source)) {
        if (wave != this) SetData(wave->Size(), wave->Bytes());
        return;
    }
    TPersistent::Assign(source);
}

void TWaveData::ReadData(std::istream& stream) {
    Clear();
    std::array<std::uint8_t, 4> raw{};
    if (!stream.read(reinterpret_cast<char*>(raw.data()), raw.size()))
        throw StreamReadError("Stream read error: the sound's byte count is missing");
    const auto count = static_cast<std::int32_t>(LittleEndian(raw));
    if (count <= 0) return;

    std::vector<std::uint8_t> bytes;
    const auto wanted = static_cast<std::size_t>(count);
    while (bytes.size() < wanted) {
        const std::size_t slice = std::min(kReadSlice, wanted - bytes.size());
        const std::size_t done = bytes.size();
        bytes.resize(done + slice);
        stream.read(reinterpret_cast<char*>(bytes.data() + done),
                    static_cast<std::streamsize>(slice));
        if (static_cast<std::size_t>(stream.gcount()) != slice)
            throw StreamReadError("Stream read error: the sound has " + std::to_string(count) +
                                  " bytes but the stream ends after " +
                                  std::to_string(done + static_cast<std::size_t>(stream.gcount())));
    }
    bytes_ = std::move(bytes);
}

void TWaveData::WriteData(std::ostream& stream) const {
    std::array<std::uint8_t, 4> raw{};
    PutLittleEndian(raw, static_cast<std::uint32_t>(Size()));
    stream.write(reinterpret_cast<const char*>(raw.data()), raw.size());
    if (!bytes_.empty())
        stream.write(reinterpret_cast<const char*>(bytes_.data()),
                     static_cast<std::streamsize>(bytes_.size()));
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

void TWave::Play() {
    if (OnPlay) OnPlay(*this);
    waveData_.Play();
}
