// The WAV parser on arbitrary bytes: no crash, and what it accepts is whole and inside the image.
#include "FuzzTarget.h"
#include "WavImage.h"

QUELVARA_FUZZ_TARGET(FuzzWavImage) {
    // A copy of exactly the input's size, so any read past the end is caught by the sanitizer.
    const std::vector<std::uint8_t> image(data, data + size);
    const auto parsed = ParseWavImage(image);
    if (!parsed) return 0;
    const auto& f = parsed->format;
    FUZZ_CHECK(f.formatTag == 1 || f.formatTag == 3);
    FUZZ_CHECK(f.channels >= 1 && f.blockAlign == f.channels * (f.bitsPerSample / 8));
    FUZZ_CHECK(parsed->data.size() % f.blockAlign == 0);
    FUZZ_CHECK(parsed->data.data() >= image.data() &&
               parsed->data.data() + parsed->data.size() <= image.data() + image.size());
    return 0;
}
