// Reads the tune file whole, once, and looks at the SoundFont, refusing anything at those paths
// that could hang or flood the open, in the player's words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The stored tune is 27 kB and a long General MIDI piece some 100 kB: a file past this is no tune.
inline constexpr std::size_t kMaxTuneBytes = 1024 * 1024;

// The text of a tune refused for `cause`, as the player reads it.
std::string TuneRefusal(const std::string& path, const std::string& cause);

// The bytes of the regular file at `path` (links followed), or MusicDeviceError with the
// TuneRefusal of its cause. The open never waits: a named pipe with no writer, a
// device, a socket or a directory is refused by what it is, before anything is read.
std::vector<std::uint8_t> ReadTuneFile(const std::string& path);

// The text of a SoundFont refused for `cause`.
std::string SoundFontRefusal(const std::string& path, const std::string& cause);
// Raises MusicDeviceError unless a regular file that can be opened stands at `path`: missing,
// it names the packages that bring one; anything else, it says what stands there or why it
// cannot be read.
void CheckSoundFont(const std::string& path);

// The system's reason for `error`, in Portuguese: its own words are English whatever the locale.
std::string SystemReason(int error);
