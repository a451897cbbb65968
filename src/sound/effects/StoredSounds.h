// The program's sound effects, compiled in as stored "WaveData.Data" blocks, and their loader.
#pragma once

#include <QString>

class TWave;

namespace StoredSound {
inline constexpr char kPop1[] = ":/sounds/Pop1";
inline constexpr char kBonus[] = ":/sounds/Bonus";
inline constexpr char kCrowd[] = ":/sounds/Crowd";
}  // namespace StoredSound

// Reads a stored block into the component's holder, as a form does when it is created. A
// missing resource or a damaged block raises StreamReadError.
void LoadStoredSound(TWave& wave, const QString& resourcePath);
