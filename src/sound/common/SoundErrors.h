// Exceptions raised by the sound components; what() is the message shown to the player.
#pragma once

#include <stdexcept>
#include <string>

// A stored sound block that is truncated or inconsistent.
class StreamReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Opening, reading or closing a file failed.
class InOutError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An object was assigned from one it cannot take content from.
class AssignError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A file could not be created or filled.
class FileCreateError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The music device could not be opened or is not open.
class MciDeviceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
