// A save reaches the disk in the one order that survives a power cut: the new text synced in its
// temporary file, then the rename over the old file, then the folder synced so the rename itself
// is kept. The system calls are watched through the linker's --wrap, so the code under test is
// the real one, unchanged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdio.h>
#include <unistd.h>

#include <QFile>
#include <string>
#include <vector>

#include "AtomicReplace.h"
#include "TempFolder.h"

namespace {

bool watching = false;
std::vector<std::string> calls;

std::string PathOf(int fd) {
    char path[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : "?";
}

}  // namespace

extern "C" {
int __real_fsync(int fd);
int __real_fdatasync(int fd);
int __real_rename(const char* from, const char* to);

int __wrap_fsync(int fd) {
    if (watching) calls.push_back("sync " + PathOf(fd));
    return __real_fsync(fd);
}
int __wrap_fdatasync(int fd) {
    if (watching) calls.push_back("sync " + PathOf(fd));
    return __real_fdatasync(fd);
}
int __wrap_rename(const char* from, const char* to) {
    if (watching) calls.push_back(std::string("rename ") + from + " -> " + to);
    return __real_rename(from, to);
}
}

namespace {

class SyncOrder : public TempFolder {};

TEST_F(SyncOrder, FileBeforeTheRenameAndFolderAfterIt) {
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over an old file" : "a new file");
        if (existing) Put("[a]\r\nk=1\r\n");
        calls.clear();
        watching = true;
        const bool saved = ReplaceFileAtomically(Path(), "[a]\r\nk=2\r\n");
        watching = false;
        ASSERT_TRUE(saved);

        const std::string target = QFile::encodeName(Path()).toStdString();
        const std::string folder = QFile::encodeName(Dir()).toStdString();
        ASSERT_EQ(calls.size(), 3u) << ::testing::PrintToString(calls);
        const std::string rename = calls[1];
        ASSERT_EQ(rename.rfind("rename ", 0), 0u) << rename;
        const std::string temporary = rename.substr(7, rename.find(" -> ") - 7);
        EXPECT_EQ(rename.substr(rename.find(" -> ") + 4), target);
        EXPECT_EQ(calls[0], "sync " + temporary);
        EXPECT_EQ(calls[2], "sync " + folder);
    }
}

}  // namespace
