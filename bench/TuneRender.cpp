// What the tune's synthesis alone costs: the player renders a minute of the tune by hand, with no
// audio stream, as fast as it can. Prints the CPU time as a share of the minute of sound, the
// part of the tune's cost that no stream or sound server can take away.
#include <cstdio>
#include <memory>

#include "MusicPlayer.h"
#include "ProcessCpu.h"
#include "RecordedTune.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TUNE.mid\n", argv[0]);
        return 2;
    }
    const auto tune = std::make_shared<RecordedTune>();
    const MusicPlayerOptions options = RecordedBy(tune);
    MusicPlayer player(options);
    player.SetFileName(argv[1]);
    player.Open();
    player.Play();
    constexpr int kSeconds = 60;
    const int pull = options.periodSize;
    const double before = ProcessCpuSeconds();
    for (int frames = 0; frames < kSeconds * int(options.sampleRate); frames += pull)
        tune->Pull(pull);
    std::printf("tune synthesis alone: %.3f %% of one core (%d s of the tune rendered by hand)\n",
                100.0 * (ProcessCpuSeconds() - before) / kSeconds, kSeconds);
    return 0;
}
