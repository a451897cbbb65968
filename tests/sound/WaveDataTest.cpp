// The WAV holder: content rules, assignment, the stored block and loading from files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "EffectPlayer.h"
#include "SoundErrors.h"
#include "SoundFixtures.h"
#include "StoredWaveData.h"
#include "UWave.h"

using soundtest::Bytes;

namespace {

Bytes Content(const TWaveData& d) {
    return d.IsEmpty() ? Bytes{} : Bytes(d.Bytes(), d.Bytes() + d.Size());
}

TWaveData Holding(const Bytes& bytes) {
    TWaveData d;
    d.SetData(static_cast<std::int32_t>(bytes.size()), bytes.data());
    return d;
}

std::string Stored(const TWaveData& d) {
    std::ostringstream out;
    WriteStoredWaveData(d, out);
    return out.str();
}

Bytes AsBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

class Foreign : public TPersistent {
  public:
    std::string ClassName() const override { return "TFont"; }
};

}  // namespace

TEST(WaveData, SetDataCopiesAndNonPositiveSizesLeaveItEmpty) {
    Bytes image = soundtest::SimpleWav(soundtest::Samples(10));
    TWaveData d = Holding(image);
    image[0] = 'X';
    EXPECT_EQ(d.Size(), 54);
    EXPECT_EQ(d.Bytes()[0], 'R');
    EXPECT_TRUE(d.HasData());

    for (std::int32_t size : {0, -1, -100000}) {
        d.SetData(size, image.data());
        EXPECT_TRUE(d.IsEmpty()) << size;
        EXPECT_EQ(d.Bytes(), nullptr);
        EXPECT_EQ(d.Size(), 0);
    }
    d.Clear();  // clearing an empty holder is harmless
    EXPECT_TRUE(d.IsEmpty());
}

TEST(WaveData, AssignMakesAnIndependentCopyAndNothingEmpties) {
    const Bytes image = soundtest::SimpleWav(soundtest::Samples(33));
    TWaveData source = Holding(image);
    TWaveData copy;
    copy.Assign(&source);
    source.Clear();
    EXPECT_EQ(Content(copy), image);

    copy.Assign(&copy);
    EXPECT_EQ(Content(copy), image);

    copy.Assign(nullptr);
    EXPECT_TRUE(copy.IsEmpty());
}

TEST(WaveData, AssignFromAForeignObjectIsRefusedAndKeepsTheContent) {
    const Bytes image = soundtest::SimpleWav(soundtest::Samples(8));
    TWaveData d = Holding(image);
    Foreign font;
    try {
        d.Assign(&font);
        FAIL() << "no error";
    } catch (const AssignError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TFont to a TWaveData");
    }
    EXPECT_EQ(Content(d), image);
}

TEST(WaveData, StoredBlockRoundTripsWithItsFraming) {
    const Bytes image = soundtest::SimpleWav(soundtest::Samples(1715));  // odd on purpose
    const std::int32_t n = static_cast<std::int32_t>(image.size());
    const Bytes block = AsBytes(Stored(Holding(image)));

    ASSERT_EQ(block.size(), static_cast<std::size_t>(9 + n));
    EXPECT_EQ(block[0], 10);
    const Bytes expectedHead{10, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes head(block.begin(), block.begin() + 9);
    Bytes lengths;
    soundtest::PutU32(lengths, static_cast<std::uint32_t>(n + 4));
    soundtest::PutU32(lengths, static_cast<std::uint32_t>(n));
    EXPECT_EQ(Bytes(head.begin() + 1, head.end()), lengths);
    EXPECT_EQ(Bytes(block.begin() + 9, block.end()), image);

    TWaveData back;
    std::istringstream in(Stored(Holding(image)) + "next property");
    ReadStoredWaveData(back, in);
    EXPECT_EQ(Content(back), image);
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "next property");
}

TEST(WaveData, EmptyHolderStoresNothingAndNoBlockReadsAsEmpty) {
    EXPECT_EQ(Stored(TWaveData{}), "");
    TWaveData d = Holding({1, 2, 3});
    std::istringstream none("");
    ReadStoredWaveData(d, none);
    EXPECT_TRUE(d.IsEmpty());
}

TEST(WaveData, ZeroOrNegativeCountReadsEmptyAndConsumesOnlyTheCount) {
    for (std::uint32_t count : {0u, 0xFFFFFFFFu, 0x80000000u}) {
        Bytes raw;
        soundtest::PutU32(raw, count);
        raw.insert(raw.end(), {'a', 'b'});
        std::istringstream in(std::string(raw.begin(), raw.end()));
        TWaveData d = Holding({9, 9});
        d.ReadData(in);
        EXPECT_TRUE(d.IsEmpty()) << count;
        EXPECT_EQ(in.get(), 'a') << count;
    }
}

TEST(WaveData, DamagedStoredDataRaisesAReadErrorAndLeavesItEmpty) {
    const std::string good = Stored(Holding(soundtest::SimpleWav(soundtest::Samples(20))));
    auto withLength = [&good](std::uint32_t length) {
        Bytes l;
        soundtest::PutU32(l, length);
        return good.substr(0, 1) + std::string(l.begin(), l.end()) + good.substr(5);
    };
    Bytes hugeCount{10, 8, 0, 0, 0};
    soundtest::PutU32(hugeCount, 0x7FFFFFFF);
    hugeCount.insert(hugeCount.end(), {1, 2, 3, 4});

    const struct {
        const char* name;
        std::string block;
    } cases[] = {
        {"truncated image", good.substr(0, good.size() - 1)},
        {"count cut short", good.substr(0, 7)},
        {"length cut short", good.substr(0, 3)},
        {"length disagrees with count", withLength(7)},
        {"count far beyond the stream", std::string(hugeCount.begin(), hugeCount.end())},
        {"not a byte block", "\x06" + good.substr(1)},
    };
    for (const auto& c : cases) {
        TWaveData d = Holding({1});
        std::istringstream in(c.block);
        EXPECT_THROW(ReadStoredWaveData(d, in), StreamReadError) << c.name;
        EXPECT_TRUE(d.IsEmpty()) << c.name;
    }
}

TEST(WaveData, LoadFromFileTakesRegularFilesOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path root = dir.path().toStdString();
    const Bytes image = soundtest::SimpleWav(soundtest::Samples(99));
    soundtest::WriteFile(root / "a.wav", image);
    soundtest::WriteFile(root / "empty.wav", {});
    std::filesystem::create_directory(root / "folder.wav");

    TWaveData d;
    d.LoadFromFile(root / "a.wav");
    EXPECT_EQ(Content(d), image);

    for (const char* name : {"missing.wav", "folder.wav", "empty.wav"}) {
        TWaveData other = Holding({1, 2});
        EXPECT_NO_THROW(other.LoadFromFile(root / name)) << name;
        EXPECT_TRUE(other.IsEmpty()) << name;
    }
}

TEST(WaveData, LoadFromAnUnreadableFileRaisesAnInputOutputError) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    QTemporaryDir dir;
    const std::filesystem::path file =
        std::filesystem::path(dir.path().toStdString()) / "locked.wav";
    soundtest::WriteFile(file, {1, 2, 3});
    std::filesystem::permissions(file, std::filesystem::perms::none);
    TWaveData d;
    EXPECT_THROW(d.LoadFromFile(file), InOutError);
}

TEST(Wave, PlayFiresOnPlayEvenWhenEmpty) {
    TWave wave;
    int fired = 0;
    wave.OnPlay = [&](TWave& sender) {
        EXPECT_EQ(&sender, &wave);
        ++fired;
    };
    wave.Play();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(EffectPlayer::Instance().State(), EffectPlayer::DeviceState::NotTried)
        << "an empty holder must not reach the player";
}

TEST(Wave, SettingWaveDataCopiesIntoTheOwnedHolder) {
    TWave wave;
    const TWaveData* owned = &wave.WaveData();
    TWaveData source = Holding({7, 7, 7});
    wave.SetWaveData(source);
    source.Clear();
    EXPECT_EQ(&wave.WaveData(), owned);
    EXPECT_EQ(Content(wave.WaveData()), (Bytes{7, 7, 7}));
}
