// The tune reader gives the file's bytes exactly, whatever they are and however they arrive.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "SoundFixtures.h"
#include "TuneFile.h"

using soundtest::Bytes;

TEST(TuneFile, GivesExactlyTheFilesBytes) {
    QTemporaryDir dir;
    Bytes everyValue(3 * 256 + 1);
    for (std::size_t i = 0; i < everyValue.size(); ++i)
        everyValue[i] = static_cast<std::uint8_t>(255 - i % 256);
    Bytes largest(kMaxTuneBytes);
    for (std::size_t i = 0; i < largest.size(); ++i)
        largest[i] = static_cast<std::uint8_t>(i * 7 % 256);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"bytes of every value", everyValue},
        {"the largest tune taken", largest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (dir.path() + "/tune.mid").toStdString();
        soundtest::WriteFile(file, c.bytes);
        EXPECT_EQ(ReadTuneFile(file), c.bytes);
    }

    // A regular file whose size says nothing of its content (it reads 0): more than the first
    // read's buffer arrives, over several reads.
    const std::string unsized = "/proc/self/cmdline";
    const Bytes expected = soundtest::ReadFile(unsized);
    ASSERT_GT(expected.size(), 8u);
    EXPECT_EQ(ReadTuneFile(unsized), expected);
}
