// The "Data" property of a wave holder as it lies in a stored form description.
#pragma once

#include <iosfwd>

class TWaveData;

// Writes the block (value type 10, length L = n + 4, then the count and the image) only when the
// holder has data; an empty holder writes nothing at all.
void WriteStoredWaveData(const TWaveData& data, std::ostream& stream);

// Reads one block back; a stream with no block leaves the holder empty. Anything that does not
// add up (wrong value type, a length that disagrees with the count, missing bytes) raises
// StreamReadError and leaves the holder empty.
void ReadStoredWaveData(TWaveData& data, std::istream& stream);
