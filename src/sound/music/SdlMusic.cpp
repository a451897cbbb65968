// The tune's device on SDL: pulled a whole period at a time, its fade rendered into the pulls.
#include "SdlMusic.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "SdlDevice.h"

namespace {

int PullFrames(const StreamShape& shape) {
    return std::clamp(shape.periodsAhead * shape.periodFrames, 256, 32768);
}

// For the streams that cannot take back what they have handed on: the fade is rendered into
// the stream like any sound, and has been heard once it has been followed by a pull of silence
// (shutting an SDL device then waits two pulls for the server to play out what it holds).
// Bounded, should the stream stall.
std::int64_t FadeInStream(FadingRender& render, const StreamShape& shape) {
    render.FadeOut();
    const auto pull = static_cast<std::int64_t>(PullFrames(shape));
    const auto limit = std::chrono::steady_clock::now() +
                       std::chrono::duration<double>(shape.fadeSeconds +
                                                     double(3 * pull) / shape.sampleRate + 0.25);
    while (!(render.Faded() && render.SilentFrames() >= pull) &&
           std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 0;
}

// A device of our own on SDL, which converts our float frames to whatever the server takes.
class SdlStream final : public MusicStream {
  public:
    static std::unique_ptr<MusicStream> Open(FadingRender& render, const StreamShape& shape) {
        SDL_AudioSpec wanted{};
        wanted.freq = static_cast<int>(shape.sampleRate);
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 2;
        wanted.samples = static_cast<Uint16>(PullFrames(shape));
        wanted.callback = &SdlStream::Pull;
        wanted.userdata = &render;
        std::unique_ptr<SdlDevice> device = SdlDevice::Open(wanted);
        if (!device) return nullptr;
        device->Start();
        return std::unique_ptr<MusicStream>(new SdlStream(std::move(device), render, shape));
    }

    std::int64_t FadeOut() override { return FadeInStream(render_, shape_); }

  private:
    SdlStream(std::unique_ptr<SdlDevice> device, FadingRender& render, const StreamShape& shape)
        : device_(std::move(device)), render_(render), shape_(shape) {}

    static void Pull(void* render, Uint8* stream, int bytes) {
        auto* frames = reinterpret_cast<float*>(stream);
        static_cast<FadingRender*>(render)->Render(bytes / int(2 * sizeof(float)), frames,
                                                   frames + 1, 2);
    }

    const std::unique_ptr<SdlDevice> device_;
    FadingRender& render_;
    const StreamShape shape_;
};

}  // namespace

std::unique_ptr<MusicStream> OpenSdlMusic(FadingRender& render, const StreamShape& shape) {
    return SdlStream::Open(render, shape);
}
