// The WAV holder: content rules, copies and loading from files; the component's silence.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "SoundEffect.h"
#include "SoundErrors.h"
#include "SoundFixtures.h"

using soundtest::Bytes;

namespace {

Bytes Content(const EffectRecording& d) {
    // An empty holder gives a null pointer, so it is mapped to an empty vector and tests can
    // compare whole contents with ==.
    return d.IsEmpty() ? Bytes{} : Bytes(d.Bytes(), d.Bytes() + d.Size());
}

// SetData takes a signed 32-bit size, hence the cast; the bytes must number no more than that type
// can hold.
EffectRecording Holding(const Bytes& bytes) {
    EffectRecording d;
    d.SetData(static_cast<std::int32_t>(bytes.size()), bytes.data());
    return d;
}

}  // namespace

TEST(WaveData, SetDataCopiesAndNonPositiveSizesLeaveItEmpty) {
    Bytes image = soundtest::SimpleWav(soundtest::Samples(10));
    EffectRecording d = Holding(image);
    // Altering the source buffer after the load shows sharing: the holder must still begin with
    // 'R'.
    image[0] = 'X';
    // 54 is the 44 bytes of a plain PCM WAV header plus 10 bytes of samples.
    EXPECT_EQ(d.Size(), 54);
    EXPECT_EQ(d.Bytes()[0], 'R');
    EXPECT_TRUE(d.HasData());

    // The pointer stays valid throughout, so only the size can empty the holder. The first pass
    // starts with 54 bytes held, which proves that old content is dropped.
    for (std::int32_t size : {0, -1, -100000}) {
        d.SetData(size, image.data());
        EXPECT_TRUE(d.IsEmpty()) << size;
        EXPECT_EQ(d.Bytes(), nullptr);
        EXPECT_EQ(d.Size(), 0);
    }
    d.Clear();  // clearing an empty holder is harmless
    EXPECT_TRUE(d.IsEmpty());
}

TEST(WaveData, ACopyIsIndependentOfItsSource) {
    EffectRecording source = Holding({1, 2, 3});
    EffectRecording copy(source);
    // Starts with a byte of its own, so the assignment has to replace content, not just fill an
    // empty holder.
    EffectRecording assigned = Holding({9});
    assigned = source;
    source.Clear();
    EXPECT_EQ(Content(copy), (Bytes{1, 2, 3}));
    EXPECT_EQ(Content(assigned), (Bytes{1, 2, 3}));
}

TEST(WaveData, LoadFromFileTakesRegularFilesOnly) {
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
        // Filled beforehand, so that being empty afterwards can only come from the failed load.
        EffectRecording other = Holding({1, 2});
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
    // With no mode bits the file still exists and is regular, so this load must throw, unlike the
    // quiet cases of the test above.
    std::filesystem::permissions(file, std::filesystem::perms::none);
    EffectRecording d;
    EXPECT_THROW(d.LoadFromFile(file), InOutError);
}

TEST(Wave, AnEmptyComponentIsSilent) {
    // SDL's disk driver writes its file when the player opens the device; no server reachable.
    QTemporaryDir dir;
    const std::string device = (dir.path() + "/device.raw").toStdString();
    ::setenv("PULSE_SERVER", ("unix:" + dir.path() + "/no-server").toUtf8().constData(), 1);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", device.c_str(), 1);
    // Built after the variables are set, so they are in place whenever the player reads them.
    SoundEffect wave;
    wave.Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // only time shows nothing
    EXPECT_FALSE(std::filesystem::exists(device)) << "an empty holder must not reach the player";
    ::unsetenv("PULSE_SERVER");
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
}
