// Reading within a bound, and saying why a path was refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <cerrno>

#include "RegularFile.h"
#include "TempFolder.h"

namespace {

class RegularFile : public TempFolder {};

// The bound holds whether the size shows (a plain file) or not (files under /proc report none, so
// the reader must grow its buffer and stop one byte past the bound).
TEST_F(RegularFile, ReadsUpToTheBoundAndNotOneByteMore) {
    QFile proc("/proc/self/cmdline");
    ASSERT_TRUE(proc.open(QIODevice::ReadOnly));
    const QByteArray cmdline = proc.readAll();
    ASSERT_GT(cmdline.size(), 8);
    Put("12345678");
    const struct {
        const char* name;
        QString path;
        qint64 bound;
        bool refused;
        QByteArray expected;
    } cases[] = {
        {"a file at the bound", Path(), 8, false, "12345678"},
        {"a file one byte past it", Path(), 7, true, {}},
        {"an empty file", Dir() + "/empty", 0, false, {}},
        {"an unsized file at the bound", "/proc/self/cmdline", cmdline.size(), false, cmdline},
        {"an unsized file one byte past it", "/proc/self/cmdline", cmdline.size() - 1, true, {}},
    };
    QFile empty(Dir() + "/empty");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileContents contents = ReadRegularFile(c.path, c.bound);
        EXPECT_EQ(contents.state,
                  c.refused ? FileContents::State::Unreadable : FileContents::State::Read);
        EXPECT_EQ(contents.why.tooLarge, c.refused);
        EXPECT_EQ(contents.bytes, c.expected);
    }
}

// The reason is what a caller words its message from: the system's error, or what stood there.
TEST_F(RegularFile, SaysWhyAPathWasRefused) {
    Put("a file");
    ASSERT_EQ(::mkfifo(QFile::encodeName(Dir() + "/pipe").constData(), 0600), 0);
    const struct {
        const char* name;
        QString path;
        FileContents::State state;
        int error;
        mode_t type;
    } cases[] = {
        {"nothing there", Dir() + "/none", FileContents::State::Missing, ENOENT, 0},
        {"a file on the way", Path() + "/x", FileContents::State::Unreadable, ENOTDIR, 0},
        {"a folder", Dir(), FileContents::State::Unreadable, 0, S_IFDIR},
        {"a named pipe", Dir() + "/pipe", FileContents::State::Unreadable, 0, S_IFIFO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileContents contents = ReadRegularFile(c.path);
        EXPECT_EQ(contents.state, c.state);
        EXPECT_EQ(contents.why.error, c.error);
        EXPECT_EQ(contents.why.type, c.type);
        FileRefusal why;
        EXPECT_EQ(OpenRegularFile(c.path, why), nullptr);
        EXPECT_EQ(why.error, c.error);
        EXPECT_EQ(why.type, c.type);
    }
    FileRefusal why;
    const auto file = OpenRegularFile(Path(), why);
    ASSERT_NE(file, nullptr);
    char bytes[16] = {};
    EXPECT_EQ(::read(file->Get(), bytes, sizeof bytes), 6);
    EXPECT_STREQ(bytes, "a file");
}

}  // namespace
