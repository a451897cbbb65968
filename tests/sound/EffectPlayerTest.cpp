// The effect player against SDL's disk driver, which records exactly what reaches the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "EffectPlayer.h"
#include "EffectSound.h"
#include "SdlApi.h"
#include "SoundEffect.h"
#include "SoundFixtures.h"
#include "WatchedEffects.h"
#include "WavImage.h"

using namespace std::chrono_literals;
using soundtest::Bytes;

namespace {

class EffectPlayerTest : public ::testing::Test {
  protected:
    void UseDriver(const char* driver) {
        // SDL's way out, as on a machine with no sound server: none is reachable here.
        ::setenv("PULSE_SERVER", dir_.filePath("no-server").prepend("unix:").toUtf8().constData(),
                 1);
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        ::setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
    }

    // What the device received; whole once the player that wrote it is gone, and growing
    // while it streams.
    Bytes Recorded() const { return soundtest::ReadFile(output_); }

    // Polls until `done` holds, for at most `timeout`.
    static bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }
    // The device has taken `pcm` and some silence after it (it streams silence while open).
    bool Heard(const Bytes& pcm) const {
        const Bytes out = Recorded();
        const auto at = std::search(out.begin(), out.end(), pcm.begin(), pcm.end());
        return at != out.end() && out.end() - at > static_cast<long>(pcm.size()) + 512;
    }

    static Bytes Asset(const char* name) { return soundtest::ReadFile(soundtest::AssetPath(name)); }

    // The samples as the device takes them: 16-bit, whatever the recording's own width.
    static Bytes Pcm(const Bytes& image) {
        const auto sound = DecodeEffect(image);
        if (!sound) return {};
        const auto* first = reinterpret_cast<const std::uint8_t*>(sound->samples.data());
        return Bytes(first, first + sound->samples.size() * sizeof(std::int16_t));
    }

    static bool Contains(const Bytes& haystack, const Bytes& needle) {
        return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
               haystack.end();
    }

    void TearDown() override {
        ::unsetenv("PULSE_SERVER");
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
    }

    // Every output the players here open, watched.
    std::shared_ptr<WatchedEffects> watch_ = std::make_shared<WatchedEffects>();
    bool OpenNow(int outputs) {
        return watch_->WaitFor(
            [outputs](const WatchedEffects::Counts& c) { return c.open == outputs; });
    }
    bool Played(int sounds) {
        return watch_->WaitFor(
            [sounds](const WatchedEffects::Counts& c) { return c.played == sounds; });
    }

    QTemporaryDir dir_;
    std::string output_ = (dir_.path() + "/device.raw").toStdString();
};

}  // namespace

TEST_F(EffectPlayerTest, SendsTheSamplesUnchangedAndKeepsItsOwnCopy) {
    UseDriver("disk");
    Bytes image = Asset("pop1.wav");
    const Bytes pcm = Pcm(image);
    ASSERT_EQ(pcm.size(), 2 * 1714u);
    {
        EffectPlayer player(3s, watch_);
        player.Play(DecodeEffect(image));
        std::fill(image.begin(), image.end(), 0);  // the caller may reuse its bytes at once
        ASSERT_TRUE(Played(1));
        EXPECT_TRUE(WaitUntil([&] { return Heard(pcm); }, 5s));
    }
    const Bytes out = Recorded();
    EXPECT_TRUE(Contains(out, pcm));
    // Before and after the sound the device hears only silence, which is zero in its format.
    const auto at = std::search(out.begin(), out.end(), pcm.begin(), pcm.end());
    EXPECT_TRUE(std::all_of(out.begin(), at, [](auto b) { return b == 0; }));
    EXPECT_TRUE(
        std::all_of(at + static_cast<long>(pcm.size()), out.end(), [](auto b) { return b == 0; }));
}

namespace {

// Outputs whose opens wait until the test lets them go on, each then opened by `real`.
class HeldOutputs final : public EffectOutputs {
  public:
    explicit HeldOutputs(std::shared_ptr<EffectOutputs> real) : real_(std::move(real)) {}
    std::unique_ptr<EffectOutput> Open() override {
        std::unique_lock lock(mutex_);
        opening_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !held_; });
        lock.unlock();
        return real_->Open();
    }
    void Release() {
        std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    bool WaitForOpening() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [this] { return opening_; });
    }

  private:
    std::shared_ptr<EffectOutputs> real_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = true;
    bool opening_ = false;
};

}  // namespace

// Playing hands the sound to the player's worker: an output whose open is held up (a sound
// server slow to answer) holds up neither the caller nor its next sound, and what it played last
// is heard once the output opens.
TEST_F(EffectPlayerTest, PlayingWaitsForNoOutput) {
    UseDriver("disk");
    const Bytes image = Asset("pop1.wav");
    const auto held = std::make_shared<HeldOutputs>(watch_);
    {
        EffectPlayer player(3s, held);
        auto played = std::async(std::launch::async, [&] {
            player.Play(DecodeEffect(image));
            player.Play(DecodeEffect(image));
        });
        const bool returned = played.wait_for(5s) == std::future_status::ready;
        EXPECT_TRUE(held->WaitForOpening()) << "no output was opened for the sound";
        held->Release();
        played.wait();
        EXPECT_TRUE(returned) << "playing waited for the output's open";
        EXPECT_TRUE(WaitUntil([&] { return Heard(Pcm(image)); }, 5s)) << "the sound was not heard";
    }
}

// An open device streams silence; once quiet for a while it is closed, and opened again. The
// tune holds SDL's audio meanwhile, so only the device's own close stops it.
TEST_F(EffectPlayerTest, AQuietDeviceIsClosedAndTheNextSoundOpensItAgain) {
    UseDriver("disk");
    const Bytes image = Asset("pop1.wav");
    ASSERT_EQ(Sdl()->SDL_InitSubSystem(SDL_INIT_AUDIO), 0);  // as the tune's device holds it
    struct Held {
        ~Held() { Sdl()->SDL_QuitSubSystem(SDL_INIT_AUDIO); }
    } tune;
    {
        EffectPlayer player(300ms, watch_);
        player.Play(DecodeEffect(image));
        ASSERT_TRUE(Played(1));
        EXPECT_TRUE(OpenNow(0)) << "never closed";
        const auto closedSize = Recorded().size();
        // Nothing more may come: only time shows that.
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(Recorded().size(), closedSize) << "the device still hears silence";

        player.Play(DecodeEffect(image));
        ASSERT_TRUE(Played(2));
        EXPECT_EQ(watch_->Now().opened, 2);
        EXPECT_TRUE(WaitUntil([&] { return Heard(Pcm(image)); }, 5s))
            << "the second sound was not heard";
    }
}

// A click that may complete a pair warms the device first: it opens a closed one, silently, and
// keeps an open one for a whole quiet time more.
TEST_F(EffectPlayerTest, WarmingOpensTheDeviceSilentlyAndPutsOffItsClosing) {
    UseDriver("disk");
    {
        EffectPlayer player(1000ms, watch_);
        player.Warm();
        ASSERT_TRUE(OpenNow(1));
        // Each warming comes half a quiet time after the last: 1.5 s after the first, the device
        // is still open only if each put its closing off.
        for (int i = 0; i < 3; ++i) {
            std::this_thread::sleep_for(500ms);
            EXPECT_EQ(watch_->Now().open, 1) << "closed before warming " << i;
            player.Warm();
        }
        EXPECT_TRUE(OpenNow(0)) << "never closed";
        EXPECT_EQ(watch_->Now().opened, 1);
        EXPECT_EQ(watch_->Now().played, 0);
    }
    const Bytes out = Recorded();
    EXPECT_FALSE(out.empty());
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](auto b) { return b == 0; }));
}

TEST_F(EffectPlayerTest, TheNewestSoundCutsOffTheOneStillPlaying) {
    UseDriver("disk");
    const Bytes bonus = Asset("bonus.wav");
    const Bytes crowd = Asset("crowd.wav");
    const Bytes bonusPcm = Pcm(bonus);
    const Bytes crowdPcm = Pcm(crowd);
    {
        EffectPlayer player(3s, watch_);
        player.Play(DecodeEffect(bonus));
        ASSERT_TRUE(Played(1));
        // Into the 1.09 s fanfare, well short of its end.
        ASSERT_TRUE(
            WaitUntil([&] { return Heard(Bytes(bonusPcm.begin(), bonusPcm.begin() + 1000)); }, 5s));
        player.Play(DecodeEffect(crowd));
        ASSERT_TRUE(Played(2));
        EXPECT_TRUE(WaitUntil([&] { return Heard(crowdPcm); }, 5s));
    }
    const Bytes out = Recorded();
    EXPECT_TRUE(Contains(out, Bytes(bonusPcm.begin(), bonusPcm.begin() + 1000)))
        << "the fanfare had begun";
    EXPECT_FALSE(Contains(out, bonusPcm)) << "the fanfare was not cut off";
    EXPECT_TRUE(Contains(out, crowdPcm)) << "the crowd was not heard in full";
}

// Whatever differs from the device's mono at 11,025 Hz, the channels or the rate, is converted:
// a 0.2 s sound lasts 0.2 s.
TEST_F(EffectPlayerTest, OtherFormatsAreConvertedForTheDevice) {
    UseDriver("disk");
    // The device's 16-bit mono samples, loud where the square wave is.
    const auto samples = [this] {
        const Bytes out = Recorded();
        std::vector<std::int16_t> frames(out.size() / 2);
        if (!frames.empty()) std::memcpy(frames.data(), out.data(), frames.size() * 2);
        return frames;
    };
    auto loud = [](std::int16_t s) { return std::abs(int(s)) > 0x1000; };
    const struct {
        int channels;
        int rate;
    } layouts[] = {{2, 22050}, {1, 22050}, {2, 11025}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(std::to_string(layout.channels) + " channels at " +
                     std::to_string(layout.rate) + " Hz");
        // 0.2 s of a loud 16-bit square wave.
        Bytes pcm;
        for (int i = 0; i < layout.rate / 5; ++i)
            for (int channel = 0; channel < layout.channels; ++channel)
                soundtest::PutU16(pcm, (i / 25) % 2 ? 0x6000 : 0xA000);
        const Bytes image = soundtest::Riff(
            {soundtest::Chunk("fmt ", soundtest::FmtBody(1, layout.channels, layout.rate, 16)),
             soundtest::Chunk("data", pcm)});
        {
            const auto watch = std::make_shared<WatchedEffects>();
            EffectPlayer player(3s, watch);  // a device of its own: the file starts afresh
            player.Play(DecodeEffect(image));
            ASSERT_TRUE(watch->WaitFor([](const WatchedEffects::Counts& c) { return c.played; }));
            // Played through: quiet again after the loud stretch.
            EXPECT_TRUE(WaitUntil(
                [&] {
                    const auto out = samples();
                    const auto first = std::find_if(out.begin(), out.end(), loud);
                    return first != out.end() && out.end() - first > 2205 + 1024 &&
                           std::none_of(out.end() - 512, out.end(), loud);
                },
                5s));
        }
        const auto out = samples();
        const auto first = std::find_if(out.begin(), out.end(), loud);
        const auto last = std::find_if(out.rbegin(), out.rend(), loud).base();
        ASSERT_LT(first, last);
        EXPECT_NEAR(static_cast<double>(last - first), 2205.0, 60.0) << "about 0.2 s at 11,025 Hz";
    }
}

// A failed output is no reason to stay silent: the next sound tries again, as a sound server
// that was away may be back.
TEST_F(EffectPlayerTest, FailuresAreSilentAndTheNextSoundTriesAgain) {
    const Bytes pop = Asset("pop1.wav");
    {
        UseDriver("nonexistent");
        EffectPlayer player(3s, watch_);
        player.Play(DecodeEffect(pop));
        ASSERT_TRUE(watch_->WaitFor([](const WatchedEffects::Counts& c) { return c.failed == 1; }));
        UseDriver("disk");
        player.Play(DecodeEffect(pop));
        ASSERT_TRUE(Played(1));
        EXPECT_TRUE(WaitUntil([&] { return Heard(Pcm(pop)); }, 5s)) << "the retry was not heard";
    }
    {
        UseDriver("disk");
        const Bytes garbage{'R', 'I', 'F', 'F', 1, 2, 3};
        EXPECT_EQ(DecodeEffect(garbage), nullptr);
        EXPECT_EQ(DecodeEffect(Bytes(pop.begin(), pop.begin() + 40)), nullptr)
            << "cut inside its header";
        const auto watch = std::make_shared<WatchedEffects>();
        EffectPlayer player(3s, watch);
        player.Play(nullptr);
        player.Play(std::make_shared<EffectSound>());
        player.Warm();  // the worker's sign that it has taken what came before
        ASSERT_TRUE(watch->WaitFor([](const WatchedEffects::Counts& c) { return c.opened == 1; }));
        EXPECT_EQ(watch->Now().played, 0) << "nothing playable reached the device";
    }
}

// The component hands its sound to the one player the program shares, as a found pair does.
TEST_F(EffectPlayerTest, AComponentPlaysItsSoundThroughTheSharedPlayer) {
    UseDriver("disk");
    const Bytes image = Asset("pop1.wav");
    SoundEffect pop;
    pop.Recording().SetData(static_cast<std::int32_t>(image.size()), image.data());
    pop.Play();
    EXPECT_TRUE(WaitUntil([&] { return Heard(Pcm(image)); }, 5s))
        << "the sound never reached the player";
}

TEST_F(EffectPlayerTest, AnEmptyComponentIsSilent) {
    UseDriver("disk");
    SoundEffect wave;
    wave.Play();
    std::this_thread::sleep_for(300ms);  // that nothing opens only time can show
    EXPECT_FALSE(std::filesystem::exists(output_)) << "an empty holder must not reach the player";
}
