// Exceptions raised by the sound components; what() is the message shown to the player.
#pragma once

#include <stdexcept>
#include <string>

// Opening, reading or closing a file failed.
class InOutError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A file could not be created or filled.
class FileCreateError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The tune's device could not be opened (the tune, the SoundFont, no audio output) or is not
// open.
class MusicDeviceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The tune's device did not open for want of an output: no sound server, none that answers, or
// no device on it.
class MusicOutputError : public MusicDeviceError {
  public:
    using MusicDeviceError::MusicDeviceError;
};

// The synthesiser failed: its library would not load, or it refused the SoundFont or the tune;
// the text is its own.
class SynthError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
