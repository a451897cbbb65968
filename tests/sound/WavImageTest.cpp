// The RIFF/WAVE parser: the program's recordings, odd layouts it must accept, and damage it must
// refuse.
#include <gtest/gtest.h>

#include <random>

#include "SoundFixtures.h"
#include "UWave.h"
#include "WavImage.h"

using soundtest::Bytes;
using soundtest::Chunk;
using soundtest::FmtBody;
using soundtest::Riff;
using soundtest::Samples;

namespace {

// Checks the WAV parser in three ways: against the known sizes of the program's recordings,
// against images put together chunk by chunk in layouts it must accept or refuse, and against
// random damage. An accepted image gives its format fields and a view of the sample bytes, while a
// refused one gives an empty optional. The view points into the buffer passed in, so that buffer
// must outlive any use of the samples.
std::optional<WavImage> Parse(const Bytes& b) {
    return ParseWavImage(b);
}

}  // namespace

TEST(WavImage, RecordingsOfTheProgramParse) {
    const struct {
        const char* file;
        std::size_t imageBytes;
        std::size_t dataBytes;
    } sounds[] = {{"pop1.wav", 1758, 1714}, {"bonus.wav", 12118, 11966}, {"crowd.wav", 8903, 8859}};
    for (const auto& s : sounds) {
        const auto path = soundtest::AssetPath(s.file);
        // GTEST_SKIP returns from the whole test, so the recordings after the first absent one are
        // not looked at either.
        if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not there yet";
        const Bytes image = soundtest::ReadFile(path);
        // Comes before parsing, so that a changed recording is not mistaken for a parser error.
        ASSERT_EQ(image.size(), s.imageBytes) << s.file;
        const auto wav = Parse(image);
        ASSERT_TRUE(wav) << s.file;
        EXPECT_EQ(wav->format.formatTag, 1);
        EXPECT_EQ(wav->format.channels, 1);
        EXPECT_EQ(wav->format.samplesPerSecond, 11025u);
        EXPECT_EQ(wav->format.bitsPerSample, 8);
        EXPECT_EQ(wav->format.blockAlign, 1);
        EXPECT_EQ(wav->data.size(), s.dataBytes) << s.file;
    }
}

TEST(WavImage, AcceptsAnyChunkOrderExtraChunksAndAMissingFinalPad) {
    // An odd count, so the data chunk is followed by a pad byte unless a case leaves it off.
    // Either way exactly these 11 bytes must come back.
    const Bytes pcm = Samples(11);
    const Bytes fact{0x0B, 0, 0, 0};
    const Bytes list = Chunk("INFO", Bytes(83, 'x'));  // odd: padded inside the stream
    const struct {
        const char* name;
        Bytes image;
    } cases[] = {
        {"plain", Riff({Chunk("fmt ", FmtBody()), Chunk("data", pcm)})},
        {"fact before, LIST after", Riff({Chunk("fmt ", FmtBody()), Chunk("fact", fact),
                                          Chunk("data", pcm), Chunk("LIST", list)})},
        {"odd unknown chunk padded before data",
         Riff({Chunk("fmt ", FmtBody()), Chunk("junk", Bytes(3, 1)), Chunk("data", pcm)})},
        {"data before fmt", Riff({Chunk("data", pcm), Chunk("fmt ", FmtBody())})},
        {"odd data ends the image unpadded",
         Riff({Chunk("fmt ", FmtBody()), Chunk("data", pcm, false)})},
        {"longer fmt chunk", Riff({Chunk("fmt ",
                                         [] {
                                             Bytes f = FmtBody();
                                             // Makes the chunk 18 bytes instead of 16, as in a
                                             // WAVEFORMATEX with no extra data.
                                             f.insert(f.end(), {0, 0});
                                             return f;
                                         }()),
                                   Chunk("data", pcm)})},
    };
    for (const auto& c : cases) {
        const auto wav = Parse(c.image);
        ASSERT_TRUE(wav) << c.name;
        EXPECT_EQ(Bytes(wav->data.begin(), wav->data.end()), pcm) << c.name;
        EXPECT_EQ(wav->format.samplesPerSecond, 11025u) << c.name;
    }
}

TEST(WavImage, SixteenBitStereoKeepsWholeFramesOnly) {
    const auto wav =
        Parse(Riff({Chunk("fmt ", FmtBody(1, 2, 44100, 16)), Chunk("data", Samples(10))}));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->format.blockAlign, 4);
    // A frame is 2 * 16 / 8 = 4 bytes, so 10 bytes hold two whole frames and the last 2 bytes are
    // dropped.
    EXPECT_EQ(wav->data.size(), 8u);
}

TEST(WavImage, RefusesMalformedImages) {
    // The offsets below rest on this layout of 64 bytes: the RIFF size at 4, the fmt size at 16
    // and its body at 20 to 35, the data size at 40 and the samples from 44 on. A cut at 30 thus
    // ends inside fmt.
    const Bytes good = soundtest::SimpleWav(Samples(20));
    auto cut = [&good](std::size_t n) {
        return Bytes(good.begin(), good.begin() + static_cast<long>(n));
    };
    auto patched = [&good](std::size_t at, std::uint32_t value) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        return b;
    };
    Bytes wrongAlign = FmtBody();
    // Byte 12 is the low byte of the block align, which is 1 for 8-bit mono, so 2 contradicts the
    // other fields.
    wrongAlign[12] = 2;
    Bytes shortFmt = FmtBody();
    // Fourteen bytes end after the block align, leaving out the bits per sample.
    shortFmt.resize(14);
    // Sizes are wrong by a little and by a lot: 21 where 20 data bytes follow, and 0xFFFFFFF0,
    // which added to offset 44 in 32 bits would wrap round to 28 and seem to fit.
    const struct {
        const char* name;
        Bytes image;
    } cases[] = {
        {"empty", {}},
        {"header only", cut(11)},
        {"truncated in fmt", cut(30)},
        {"truncated in data", cut(good.size() - 1)},
        {"RIFF size past the end", patched(4, static_cast<std::uint32_t>(good.size()))},
        {"data size past the end", patched(40, 21)},
        {"data size huge", patched(40, 0xFFFFFFF0u)},
        {"fmt size huge", patched(16, 0xFFFFFFFFu)},
        {"not RIFF",
         [&] {
             Bytes b = good;
             b[0] = 'X';
             return b;
         }()},
        {"not WAVE",
         [&] {
             Bytes b = good;
             b[8] = 'X';
             return b;
         }()},
        {"no fmt", Riff({Chunk("data", Samples(4))})},
        {"no data", Riff({Chunk("fmt ", FmtBody())})},
        {"short fmt", Riff({Chunk("fmt ", shortFmt), Chunk("data", Samples(4))})},
        {"compressed format",
         Riff({Chunk("fmt ", FmtBody(2, 1, 11025, 4)), Chunk("data", Samples(4))})},
        {"zero channels",
         Riff({Chunk("fmt ", FmtBody(1, 0, 11025, 8)), Chunk("data", Samples(4))})},
        {"zero rate", Riff({Chunk("fmt ", FmtBody(1, 1, 0, 8)), Chunk("data", Samples(4))})},
        {"block align disagrees", Riff({Chunk("fmt ", wrongAlign), Chunk("data", Samples(4))})},
        {"two data chunks",
         Riff({Chunk("fmt ", FmtBody()), Chunk("data", Samples(4)), Chunk("data", Samples(4))})},
    };
    for (const auto& c : cases) EXPECT_FALSE(Parse(c.image)) << c.name;
}

// Damage anywhere must end in a clean answer; run under AddressSanitizer this also proves the
// parser never reads outside the image.
TEST(WavImage, SurvivesRandomDamage) {
    // The fixed seed gives the same damage on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    // The image is 87 bytes long and the unpadded samples end at its last byte, so reading past
    // them also means leaving the image.
    const Bytes base = Riff(
        {Chunk("fmt ", FmtBody()), Chunk("fact", {1, 0, 0, 0}), Chunk("data", Samples(31), false)});
    for (int round = 0; round < 20000; ++round) {
        Bytes b = base;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i)
            b[random() % b.size()] = static_cast<std::uint8_t>(random());
        // The remainder runs from 0 to the full size, so an image may be emptied, shortened or
        // left at full length.
        b.resize(random() % (b.size() + 1));
        const auto wav = ParseWavImage(b);
        // Being accepted is no failure, as damage to a sample byte alone leaves a valid image.
        // What is checked is that the samples then lie within the buffer.
        if (wav) {
            ASSERT_GE(wav->data.data(), b.data());
            ASSERT_LE(wav->data.data() + wav->data.size(), b.data() + b.size());
        }
    }
}
