// A save that cannot reach the disk says so and leaves the old file as it was: a full disk, a
// read-only file, a read-only folder. The writer runs as its own process, as an ordinary user
// when the test is root, so permissions really apply.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "ChildProcess.h"
#include "TestInputs.h"

namespace {

// Runs one save in a child process and judges it by its exit code, its output and what is left in
// the folder. Each test first stores generation 0, then takes away the means to write and tries
// generation 1; as every stored value differs between the two, comparing the file's bytes shows
// whether anything of the second save got in. Exit code 3 is the writer's answer to a
// SettingsWriteError, while -1 here means it did not exit normally.
struct Outcome {
    int exitCode = -1;
    std::string output;
};

Outcome Save(const QString& dir, long generation) {
    ChildProcess writer(
        {QUELVARA_HAMMER, "once", dir.toStdString(), std::to_string(generation)},
        ChildLaunch().As(IsRoot() ? std::optional<Account>(Nobody()) : std::nullopt));
    Outcome outcome;
    // Output is read before the wait, since a child blocked on a full pipe would never exit.
    outcome.output = writer.ReadAll();
    const int status = writer.Wait();
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

QByteArray ReadFile(const QString& path) {
    return QByteArray::fromStdString(
        testkit::ReadFile(path.toStdString()).value_or("<unreadable>"));
}

std::string FileNames(const QString& dir) {
    // Hidden files are listed too, so a dot-named leftover shows. The sort is case-sensitive,
    // which puts "Quelvara.ini" before "filler".
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(u' ').toStdString();
}

void SetOwnerAndMode(const QString& path, mode_t mode) {
    // As root, the writer runs as Nobody, so that account must own the path for the owner bits to
    // apply to it.
    if (IsRoot()) {
        ASSERT_EQ(chown(path.toLocal8Bit().constData(), Nobody().uid, Nobody().gid), 0);
    }
    ASSERT_EQ(chmod(path.toLocal8Bit().constData(), mode), 0);
}

class WriteFault : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SetOwnerAndMode(dir.path(), 0755);
        ASSERT_EQ(Save(dir.path(), 0).exitCode, 0);
        old = ReadFile(Ini());
        ASSERT_FALSE(old.isEmpty());
    }
    QString Ini() const { return dir.filePath("Quelvara.ini"); }

    void ExpectRefusedAndKept() {
        const Outcome outcome = Save(dir.path(), 1);
        EXPECT_EQ(outcome.exitCode, 3);
        EXPECT_EQ(outcome.output, "Unable to write to Quelvara.ini");
        EXPECT_EQ(ReadFile(Ini()), old);
        EXPECT_EQ(FileNames(dir.path()), "Quelvara.ini") << "temporary file left behind";
    }

    QTemporaryDir dir;
    QByteArray old;
};

TEST_F(WriteFault, ReadOnlyFile) {
    // The folder stays writable, and a rename over the file would need only that, so the refusal
    // has to come from the file's own mode.
    SetOwnerAndMode(Ini(), 0444);
    ExpectRefusedAndKept();
}

TEST_F(WriteFault, ReadOnlyFolder) {
    SetOwnerAndMode(dir.path(), 0555);
    ExpectRefusedAndKept();
    // An ordinary user needs write permission on the folder again before QTemporaryDir can delete
    // what is in it.
    SetOwnerAndMode(dir.path(), 0755);
}

// A small filesystem of its own, filled to the last block before the save.
class FullDisk : public testing::Test {
  protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "mounting a small tmpfs needs root; full-disk case not run";
        ASSERT_TRUE(mountPoint.isValid());
        path = mountPoint.path().toLocal8Bit();
        if (mount("tmpfs", path.constData(), "tmpfs", 0, "size=64k,mode=0755") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno)
                         << "); full-disk case not run";
        mounted = true;
    }
    void TearDown() override {
        // TearDown runs even after a skipped SetUp, hence the flag. The unmount comes before
        // mountPoint removes its directory.
        if (mounted) umount2(path.constData(), MNT_DETACH);
    }
    void Fill() {
        QFile filler(mountPoint.filePath("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(512, 'f');
        // Unbuffered, each write meets the full disk itself; a short or failed one ends the loop,
        // after at most 128 blocks in 64k.
        while (filler.write(block) == block.size()) {
        }
    }

    QTemporaryDir mountPoint;
    QByteArray path;
    bool mounted = false;
};

TEST_F(FullDisk, SaveIsRefusedAndTheOldFileKept) {
    SetOwnerAndMode(mountPoint.path(), 0755);
    ASSERT_EQ(Save(mountPoint.path(), 0).exitCode, 0);
    const QByteArray old = ReadFile(mountPoint.filePath("Quelvara.ini"));
    Fill();
    const Outcome outcome = Save(mountPoint.path(), 1);
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_EQ(outcome.output, "Unable to write to Quelvara.ini");
    EXPECT_EQ(ReadFile(mountPoint.filePath("Quelvara.ini")), old);
    EXPECT_EQ(FileNames(mountPoint.path()), "Quelvara.ini filler") << "temporary file left behind";
}

}  // namespace
