// The program's sound effects, compiled in as their WAV recordings, and their loader.
#pragma once

#include <QString>

class SoundEffect;

namespace StoredSound {
inline constexpr char kPop1[] = ":/sounds/Pop1";
inline constexpr char kBonus[] = ":/sounds/Bonus";
inline constexpr char kCrowd[] = ":/sounds/Crowd";
}  // namespace StoredSound

// Puts the recording into the component's holder, as a form does when it is created. A missing
// resource raises InOutError.
void LoadStoredSound(SoundEffect& wave, const QString& resourcePath);
