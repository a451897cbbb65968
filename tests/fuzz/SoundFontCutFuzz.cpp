// The SoundFont cut on arbitrary bytes: no read outside the source, and a cut it makes is a file
// it reads back whole, keeping the same presets, instruments and samples.
#include <cstring>

#include "FuzzTarget.h"
#include "SoundFontCut.h"

namespace {

SourceRead ReadFrom(const std::vector<std::uint8_t>& bytes) {
    return [&bytes](std::uint64_t offset, std::span<std::uint8_t> into) {
        if (offset > bytes.size() || into.size() > bytes.size() - offset) return false;
        std::memcpy(into.data(), bytes.data() + offset, into.size());
        return true;
    };
}

}  // namespace

QUELVARA_FUZZ_TARGET(FuzzSoundFontCut) {
    if (size < 1) return 0;
    // The first byte picks the programs: 0 and up to eight others.
    ProgramSet programs;
    programs.set(0);
    for (int bit = 0; bit < 8; ++bit)
        if (data[0] >> bit & 1) programs.set(static_cast<std::size_t>(bit * 16 + 5));
    const std::vector<std::uint8_t> font(data + 1, data + size);
    const auto cut = CutSoundFont(font.size(), ReadFrom(font), programs);
    if (!cut) return 0;
    std::vector<std::uint8_t> image(cut->Size());
    FUZZ_CHECK(cut->Read(0, image));
    std::vector<std::uint8_t> past(1);
    FUZZ_CHECK(!cut->Read(cut->Size(), past));
    // Cutting the cut again keeps everything: the same bytes.
    const auto again = CutSoundFont(image.size(), ReadFrom(image), programs);
    FUZZ_CHECK(again.has_value());
    std::vector<std::uint8_t> twice(again->Size());
    FUZZ_CHECK(again->Read(0, twice));
    FUZZ_CHECK(twice == image);
    return 0;
}
