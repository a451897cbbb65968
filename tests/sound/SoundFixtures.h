// Small hand-made WAV and MIDI images for the sound tests, and a scratch directory.
#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestInputs.h"

namespace soundtest {

using Bytes = std::vector<std::uint8_t>;

// Builds small sound files byte by byte in memory and moves them to and from disk. RIFF numbers go
// in little-endian, Chunk wraps a body in its tag and size, and Riff joins finished chunks under
// the outer header, so a test can spoil one piece and keep the rest valid. The MIDI builder writes
// its sizes big-endian instead.
inline void PutU16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v >> 8 & 0xFF));
}

inline void PutU32(Bytes& b, std::uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

inline void PutTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// The size written is that of the body alone, without the pad byte: an 11-byte body is stored with
// size 11 and takes 8 + 11 + 1 = 20 bytes. With pad = false the odd chunk stays at 19.
inline Bytes Chunk(const char* tag, const Bytes& body, bool pad = true) {
    Bytes b;
    PutTag(b, tag);
    PutU32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (pad && body.size() % 2 == 1) b.push_back(0);
    return b;
}

inline Bytes FmtBody(std::uint16_t tag = 1, std::uint16_t channels = 1, std::uint32_t rate = 11025,
                     std::uint16_t bits = 8) {
    Bytes b;
    // Bytes per frame, by integer division: 2 channels of 16 bits give 4, while 1 channel of 4
    // bits gives 0.
    const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
    PutU16(b, tag);
    PutU16(b, channels);
    PutU32(b, rate);
    PutU32(b, rate * align);
    PutU16(b, align);
    PutU16(b, bits);
    return b;
}

// A recognisable 8-bit ramp, never the 0x80 of silence.
inline Bytes Samples(std::size_t count, std::uint8_t seed = 1) {
    Bytes b(count);
    // The remainder is 0 to 119, so the bytes run from 1 to 120; with seed 1 they begin 2, 9, 16.
    for (std::size_t i = 0; i < count; ++i)
        b[i] = static_cast<std::uint8_t>(1 + (i * 7 + seed) % 120);
    return b;
}

// "RIFF", the size of what follows, "WAVE", then the chunks as given.
inline Bytes Riff(const std::vector<Bytes>& chunks) {
    Bytes body;
    PutTag(body, "WAVE");
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    PutTag(b, "RIFF");
    PutU32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

inline Bytes SimpleWav(const Bytes& samples) {
    return Riff({Chunk("fmt ", FmtBody()), Chunk("data", samples)});
}

// A format-0 Standard MIDI File: a piano plays `notes` quarter notes at 120 beats a minute.
inline Bytes MidiTune(int notes) {
    Bytes track;
    auto event = [&track](std::initializer_list<std::uint8_t> e) { track.insert(track.end(), e); };
    event({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});  // 500,000 us a quarter note
    event({0x00, 0xC0, 0x00});
    for (int i = 0; i < notes; ++i) {
        const auto key = static_cast<std::uint8_t>(60 + (i % 12));
        event({0x00, 0x90, key, 0x64});
        // The delta time is a variable-length number, seven bits a byte with the top bit set on
        // all but the last: 0x83 0x60 is 3 * 128 + 96 = 480.
        event({0x83, 0x60, 0x80, key, 0x40});  // 480 ticks later
    }
    event({0x00, 0xFF, 0x2F, 0x00});

    Bytes b;
    PutTag(b, "MThd");
    b.insert(b.end(), {0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0});  // format 0, one track, 480 ticks
    PutTag(b, "MTrk");
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<std::uint8_t>(track.size() >> shift & 0xFF));
    b.insert(b.end(), track.begin(), track.end());
    return b;
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The file's bytes; none when it cannot be read.
inline Bytes ReadFile(const std::filesystem::path& path) {
    const std::string bytes = testkit::ReadFile(path).value_or(std::string());
    return Bytes(bytes.begin(), bytes.end());
}

inline std::filesystem::path AssetPath(const std::string& name) {
    return std::filesystem::path(QUELVARA_SOURCE_DIR) / "assets" / "sound" / name;
}

}  // namespace soundtest
