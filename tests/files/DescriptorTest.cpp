// The descriptor holder closes its number once: after Close, the number belongs to whoever opens
// a file next, and the holder's end must leave that file alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "Descriptor.h"

TEST(Descriptor, ACloseLeavesTheNumberToTheNextFileOpened) {
    int reused = -1;
    {
        Descriptor held(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(held.Valid());
        const int number = held.Get();
        EXPECT_TRUE(held.Close());
        EXPECT_FALSE(held.Valid());
        // The lowest free number: the one just closed, now another file's.
        reused = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(reused, number);
    }
    EXPECT_NE(::fcntl(reused, F_GETFD), -1) << "the holder closed another file's number";
    ::close(reused);
}
