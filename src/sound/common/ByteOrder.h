// Unsigned integers of up to four bytes, read from and written to the byte order of a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// RIFF files (WAV, SoundFont) put the least significant byte first.
constexpr std::uint32_t LittleEndian(std::span<const std::uint8_t> bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

// Fills all of `into`, least significant byte first, with the low bytes of `value`.
constexpr void PutLittleEndian(std::span<std::uint8_t> into, std::uint32_t value) {
    for (std::size_t i = 0; i < into.size(); ++i)
        into[i] = static_cast<std::uint8_t>(value >> 8 * i);
}

// MIDI files put the most significant byte first.
constexpr std::uint32_t BigEndian(std::span<const std::uint8_t> bytes) {
    std::uint32_t value = 0;
    for (const std::uint8_t b : bytes) value = value << 8 | b;
    return value;
}
