// The MIDI file check on arbitrary bytes: no read outside the image, and nothing shorter than a
// header and one track chunk is taken for a tune.
#include "FuzzTarget.h"
#include "MidiImage.h"

QUELVARA_FUZZ_TARGET(FuzzMidiImage) {
    // A copy of exactly the input's size, so any read past the end is caught by the sanitizer.
    const std::vector<std::uint8_t> image(data, data + size);
    if (IsPlayableMidiImage(image)) FUZZ_CHECK(image.size() >= 22);
    return 0;
}
