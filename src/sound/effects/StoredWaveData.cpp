// Framing of the stored "Data" property around the holder's own ReadData/WriteData.
#include "StoredWaveData.h"

#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "ByteOrder.h"
#include "SoundErrors.h"
#include "UWave.h"

namespace {

// Writes and reads one block: a type byte, a 32-bit little-endian length, then whatever the
// holder's own WriteData and ReadData handle. An empty holder is written as no bytes at all, which
// the reader recognises by the stream ending before the type byte. Reading clears the holder
// first, so the early failures leave it empty.
constexpr char kBinaryValueType = 10;

void WriteInt32(std::ostream& stream, std::uint32_t value) {
    std::array<std::uint8_t, 4> raw{};
    PutLittleEndian(raw, value);
    stream.write(reinterpret_cast<const char*>(raw.data()), raw.size());
}

std::uint32_t ReadUInt32(std::istream& stream) {
    std::array<unsigned char, 4> raw{};
    if (!stream.read(reinterpret_cast<char*>(raw.data()), raw.size()))
        throw StreamReadError("Stream read error: the stored sound's length is missing");
    return LittleEndian(raw);
}

}  // namespace

void WriteStoredWaveData(const TWaveData& data, std::ostream& stream) {
    if (!data.HasData()) return;
    stream.put(kBinaryValueType);
    // A 100-byte image gives length 104, since the count in front of it is included.
    WriteInt32(stream, static_cast<std::uint32_t>(data.Size()) + 4);
    data.WriteData(stream);
}

void ReadStoredWaveData(TWaveData& data, std::istream& stream) {
    data.Clear();
    const auto type = stream.get();
    if (type == std::istream::traits_type::eof()) return;
    if (type != kBinaryValueType)
        throw StreamReadError("Invalid property value: the stored sound is not a block of bytes");

    const std::uint32_t length = ReadUInt32(stream);
    data.ReadData(stream);
    // ReadData consumes 4 bytes for the count plus the image; the framing must agree with it.
    const std::uint32_t consumed = 4 + static_cast<std::uint32_t>(data.Size());
    // Checked only after ReadData has filled the holder, so a mismatch has to empty it again
    // before raising.
    if (length != consumed) {
        data.Clear();
        throw StreamReadError("Stream read error: the stored sound's length " +
                              std::to_string(length) + " does not match its " +
                              std::to_string(consumed) + " bytes");
    }
}
