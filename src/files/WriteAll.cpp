// Writing a whole buffer to a descriptor.
#include "WriteAll.h"

#include <unistd.h>

#include <cerrno>

bool WriteAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    // An empty buffer succeeds without a write.
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // If write takes 60 of 100 bytes, the next pass starts at byte 60 with 40 left.
        data += n;
        left -= n;
    }
    return true;
}
