// The effect's recording: content rules, copies and loading from files; the component's silence.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>

#include "AnotherAccount.h"
#include "SoundEffect.h"
#include "SoundErrors.h"
#include "SoundFixtures.h"

using soundtest::Bytes;

namespace {

// Checks that a recording owns its bytes, ends up empty rather than failing when there is nothing
// to load, and raises only when a file exists but cannot be read. Holding builds a filled
// recording and Content turns one back into a plain byte vector, so most cases fill, act, then
// compare whole contents. The file cases work in a temporary folder of their own.
Bytes Content(const EffectRecording& d) {
    return d.IsEmpty() ? Bytes{} : Bytes(d.Bytes(), d.Bytes() + d.Size());
}

EffectRecording Holding(const Bytes& bytes) {
    EffectRecording d;
    d.SetData(static_cast<std::int32_t>(bytes.size()), bytes.data());
    return d;
}

}  // namespace

TEST(EffectRecording, SetDataCopiesAndNonPositiveSizesLeaveItEmpty) {
    Bytes image = soundtest::SimpleWav(soundtest::Samples(10));
    EffectRecording d = Holding(image);
    // Changed after SetData: the 'R' expected below, the first letter of RIFF, survives only if
    // the bytes were copied.
    image[0] = 'X';
    EXPECT_EQ(d.Size(), 54);
    EXPECT_EQ(d.Bytes()[0], 'R');
    EXPECT_TRUE(d.HasData());

    for (std::int32_t size : {0, -1, -100000}) {
        // The pointer stays valid, so the size alone decides. The first pass, size 0, starts from
        // the 54 bytes held above and so also shows that old content is dropped.
        d.SetData(size, image.data());
        EXPECT_TRUE(d.IsEmpty()) << size;
        EXPECT_EQ(d.Bytes(), nullptr);
        EXPECT_EQ(d.Size(), 0);
    }
    d.Clear();  // clearing an empty holder is harmless
    EXPECT_TRUE(d.IsEmpty());
}

TEST(EffectRecording, ACopyIsIndependentOfItsSource) {
    EffectRecording source = Holding({1, 2, 3});
    EffectRecording copy(source);
    // Starts with content of its own, so the assignment has to replace {9} rather than fill an
    // empty holder.
    EffectRecording assigned = Holding({9});
    assigned = source;
    // Cleared before the comparisons: a buffer shared with the source would show up there.
    source.Clear();
    EXPECT_EQ(Content(copy), (Bytes{1, 2, 3}));
    EXPECT_EQ(Content(assigned), (Bytes{1, 2, 3}));
}

TEST(EffectRecording, LoadFromFileTakesRegularFilesOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path root = dir.path().toStdString();
    const Bytes image = soundtest::SimpleWav(soundtest::Samples(99));
    soundtest::WriteFile(root / "a.wav", image);
    soundtest::WriteFile(root / "empty.wav", {});
    std::filesystem::create_directory(root / "folder.wav");

    EffectRecording d;
    d.LoadFromFile(root / "a.wav");
    EXPECT_EQ(Content(d), image);

    for (const char* name : {"missing.wav", "folder.wav", "empty.wav"}) {
        // Filled beforehand, so being empty afterwards proves that the load dropped the old bytes
        // and did not merely return early.
        EffectRecording other = Holding({1, 2});
        EXPECT_NO_THROW(other.LoadFromFile(root / name)) << name;
        EXPECT_TRUE(other.IsEmpty()) << name;
    }
}

// Run by root, the load runs as an account the file's mode shuts out.
TEST(EffectRecording, LoadFromAnUnreadableFileRaisesAnInputOutputError) {
    QTemporaryDir dir;
    const std::filesystem::path file =
        std::filesystem::path(dir.path().toStdString()) / "locked.wav";
    soundtest::WriteFile(file, {1, 2, 3});
    // Comes after the write, since it takes away the owner's access too.
    std::filesystem::permissions(file, std::filesystem::perms::none);
    ASSERT_TRUE(GiveToUnprivileged(dir.path().toStdString()) && GiveToUnprivileged(file));
    const std::string said = RunUnprivileged([&file]() -> std::string {
        EffectRecording d;
        try {
            d.LoadFromFile(file);
        } catch (const InOutError&) {
            return "InOutError";
        }
        // Tells a silent failure, the way a missing file behaves, from a load that got through
        // despite the mode.
        return d.IsEmpty() ? "nothing raised, nothing loaded" : "loaded";
    });
    EXPECT_EQ(said, "InOutError");
}
