// The cost of an open effect stream: the effect player is warmed, plays one pair's sound, and
// then stands open and quiet (as between two pairs) while its process's CPU time is counted.
// Prints "effect stream open, quiet: X % of one core over S s".
#include <chrono>
#include <cstdio>
#include <thread>

#include "EffectSound.h"
#include "ProcessCpu.h"
#include "SoundEffect.h"
#include "StoredSounds.h"
#include "WatchedEffects.h"

int main() {
    using namespace std::chrono_literals;
    constexpr auto kQuiet = 30s;
    // Kept open for longer than the count lasts.
    WatchedPlayer player(kQuiet + 30s);
    SoundEffect pop;
    LoadStoredSound(pop, StoredSound::kPop1);
    player.Warm();
    player.Play(
        DecodeEffect({pop.Recording().Bytes(), static_cast<std::size_t>(pop.Recording().Size())}));
    std::this_thread::sleep_for(1s);  // the sound has played
    if (player.Now().open != 1) {
        std::puts("effect stream open, quiet: no device opened, no figure");
        return 1;
    }
    const double before = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(kQuiet);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("effect stream open, quiet: %.3f %% of one core over %.0f s (target <= 1 %%)\n",
                100.0 * (ProcessCpuSeconds() - before) / seconds, seconds);
    return 0;
}
