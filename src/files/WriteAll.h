// Writing a whole buffer to a descriptor.
#pragma once

#include <QByteArray>

// A write may take only part of the buffer, or be interrupted by a signal; this goes on until all
// of it is written. False on any other failure.
bool WriteAll(int fd, const QByteArray& bytes);
