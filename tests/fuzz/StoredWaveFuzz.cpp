// The wave holder's stored block on arbitrary bytes: only the documented error, and a block it
// accepts is written back byte for byte.
#include <sstream>
#include <string>

#include "FuzzTarget.h"
#include "SoundErrors.h"
#include "StoredWaveData.h"
#include "UWave.h"

QUELVARA_FUZZ_TARGET(FuzzStoredWave) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::istringstream in(input);
    TWaveData holder;
    try {
        ReadStoredWaveData(holder, in);
    } catch (const StreamReadError&) {
        FUZZ_CHECK(holder.IsEmpty());
        return 0;
    }
    std::ostringstream out;
    WriteStoredWaveData(holder, out);
    // The value type, the length, the count, then the image.
    const std::size_t blockSize = 1 + 4 + 4 + std::size_t(holder.Size());
    if (holder.HasData()) FUZZ_CHECK(out.str() == input.substr(0, blockSize));
    return 0;
}
