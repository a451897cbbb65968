// The RIFF/WAVE parser: the program's recordings, odd layouts it must accept, and damage it must
// refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "EffectSound.h"
#include "SoundEffect.h"
#include "SoundFixtures.h"
#include "WavImage.h"

using soundtest::Bytes;
using soundtest::Chunk;
using soundtest::FmtBody;
using soundtest::Riff;
using soundtest::Samples;

namespace {

// The result's data points into b instead of holding a copy, as the range checks in
// SurvivesRandomDamage rely on. The bytes passed in must therefore outlive any reading of
// wav->data.
std::optional<WavImage> Parse(const Bytes& b) {
    return ParseWavImage(b);
}

}  // namespace

TEST(WavImage, RecordingsOfTheProgramParse) {
    // pop1.wav and crowd.wav have 44 bytes besides their data: 12 of RIFF header, 24 of fmt chunk
    // and 8 of data header. For crowd.wav, 44 + 8859 = 8903, so its odd data ends the file with no
    // pad byte. bonus.wav has 152 such bytes, so 108 more must be stepped over or left out of the
    // data.
    const struct {
        const char* file;
        std::size_t imageBytes;
        std::size_t dataBytes;
    } sounds[] = {{"pop1.wav", 1758, 1714}, {"bonus.wav", 12118, 11966}, {"crowd.wav", 8903, 8859}};
    for (const auto& s : sounds) {
        const auto path = soundtest::AssetPath(s.file);
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing";
        const Bytes image = soundtest::ReadFile(path);
        // Pins the recording itself first, so that a changed asset fails here and not as a wrong
        // data size below.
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
    // An odd length, so a pad byte wrongly counted as sound would make 12 bytes of these 11.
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
                                             // Two zero bytes after the usual 16 make an 18-byte
                                             // chunk, the form that ends in an extension size,
                                             // here 0.
                                             Bytes f = FmtBody();
                                             f.insert(f.end(), {0, 0});
                                             return f;
                                         }()),
                                   Chunk("data", pcm)})},
    };
    for (const auto& c : cases) {
        const auto wav = Parse(c.image);
        ASSERT_TRUE(wav) << c.name;
        // Compares content as well as length: after the 3-byte junk chunk, a parser that forgot
        // the pad would look for the next header one byte early. The images live in cases, so the
        // data may still be read here.
        EXPECT_EQ(Bytes(wav->data.begin(), wav->data.end()), pcm) << c.name;
        EXPECT_EQ(wav->format.samplesPerSecond, 11025u) << c.name;
    }
}

TEST(WavImage, SixteenBitStereoKeepsWholeFramesOnly) {
    // A frame is 2 channels of 2 bytes, so 10 bytes hold two whole frames and the last 2 bytes are
    // dropped, giving 8. The image is a temporary, gone after this statement, so the checks below
    // may use the data's size but not its bytes.
    const auto wav =
        Parse(Riff({Chunk("fmt ", FmtBody(1, 2, 44100, 16)), Chunk("data", Samples(10))}));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->format.blockAlign, 4);
    EXPECT_EQ(wav->data.size(), 8u);
}

TEST(WavImage, RefusesMalformedImages) {
    const Bytes good = soundtest::SimpleWav(Samples(20));
    // Keeps the first n bytes and leaves the size fields as they were, so they now claim more than
    // is there. n must not exceed good.size().
    auto cut = [&good](std::size_t n) {
        return Bytes(good.begin(), good.begin() + static_cast<long>(n));
    };
    // Overwrites four bytes, low byte first, in a copy. The offsets used are size fields: 4 for
    // RIFF, 16 for fmt, 40 for data. The good image is 64 bytes, so its RIFF size is 56 and
    // writing 64 claims 8 too many; 21 is one more than the 20 data bytes. The huge sizes catch
    // 32-bit sums that wrap: 44 + 0xFFFFFFF0 would come to 28 and seem to fit.
    auto patched = [&good](std::size_t at, std::uint32_t value) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        return b;
    };
    // Bytes 12 and 13 hold the block align, which for 8-bit mono must be 1.
    Bytes wrongAlign = FmtBody();
    wrongAlign[12] = 2;
    // Fourteen bytes end just before the bits per sample, so the sample width can't be known.
    Bytes shortFmt = FmtBody();
    shortFmt.resize(14);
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
    // A fixed seed gives the same rounds on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    const Bytes base = Riff(
        {Chunk("fmt ", FmtBody()), Chunk("fact", {1, 0, 0, 0}), Chunk("data", Samples(31), false)});
    for (int round = 0; round < 20000; ++round) {
        Bytes b = base;
        // One to four writes; two may hit the same byte, or write the value already there, so a
        // round can leave the bytes as they were.
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i)
            b[random() % b.size()] = static_cast<std::uint8_t>(random());
        // Cuts after the damage, to any length from 0 to the full size; the + 1 is what lets a
        // whole image through.
        b.resize(random() % (b.size() + 1));
        const auto wav = ParseWavImage(b);
        // Either answer is right for a damaged image, so a refusal passes and an accepted one is
        // held to its bounds.
        if (wav) {
            ASSERT_GE(wav->data.data(), b.data());
            ASSERT_LE(wav->data.data() + wav->data.size(), b.data() + b.size());
        }
    }
}

// Every format an image may hold comes out as 16-bit samples whose zero is silence: 8-bit
// centred on 128, 16-bit as it is, 32-bit by its top half, floats scaled and clipped.
TEST(EffectSound, EveryFormatIsDecodedToSixteenBitsCentredOnZero) {
    // Writes the low width bytes of each word, lowest first. width must be at most 4, since a
    // shift by 32 bits is undefined.
    const auto bytes = [](std::initializer_list<std::uint32_t> words, int width) {
        Bytes b;
        for (const std::uint32_t w : words)
            for (int i = 0; i < width; ++i) b.push_back(static_cast<std::uint8_t>(w >> 8 * i));
        return b;
    };
    // Copies each float's bit pattern into an integer, then writes it low byte first, so the image
    // comes out the same whatever the host's byte order.
    const auto floats = [](std::initializer_list<float> values) {
        Bytes b;
        for (const float v : values) {
            std::uint32_t w = 0;
            std::memcpy(&w, &v, sizeof w);
            for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(w >> 8 * i));
        }
        return b;
    };
    // Worked values: 8-bit 0xFF gives (255 - 128) * 256 = 32512. In 32-bit, 0x0000FFFF has an
    // empty top half and gives 0. Floats scale by 32767, so -1.0 gives -32767, and 0.5 gives
    // 16383.5, rounded to 16384; 2.0 is clipped to 32767 and NaN becomes silence.
    const struct {
        const char* name;
        std::uint16_t tag, bits;
        Bytes data;
        std::vector<std::int16_t> samples;
    } cases[] = {
        {"8-bit", 1, 8, {0x00, 0x80, 0xFF, 0x81}, {-32768, 0, 32512, 256}},
        {"16-bit", 1, 16, bytes({0x8000, 0x0000, 0x7FFF, 0xFFFF}, 2), {-32768, 0, 32767, -1}},
        {"32-bit",
         1,
         32,
         bytes({0x80000000u, 0x0000FFFFu, 0x7FFF0000u, 0xFFFF0000u}, 4),
         {-32768, 0, 32767, -1}},
        {"float",
         3,
         32,
         floats({-1.0f, 0.0f, 0.5f, 2.0f, std::nanf("")}),
         {-32767, 0, 16384, 32767, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rate differs from FmtBody's default of 11025, so the check below shows that it comes
        // from the image.
        const auto sound = DecodeEffect(
            Riff({Chunk("fmt ", FmtBody(c.tag, 1, 22050, c.bits)), Chunk("data", c.data)}));
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->channels, 1);
        EXPECT_EQ(sound->rate, 22050);
        EXPECT_EQ(sound->samples, c.samples);
    }
    // Here the data chunk is present but empty, unlike the "no data" case above; the answer is
    // null, not a sound with no samples.
    EXPECT_EQ(DecodeEffect(Riff({Chunk("fmt ", FmtBody()), Chunk("data", {})})), nullptr)
        << "an image without sound";
}
