// Whatever stands at the settings path: only a regular file (or a link to one) is read or
// replaced; pipes, devices, directories and dangling links are neither opened to block nor
// written through.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <functional>

#include "AtomicFile.h"
#include "TempSettings.h"

namespace {

using State = FileContents::State;

class AtomicFile : public TempSettings {
  protected:
    // Calls such as lstat and chmod take bytes, not a QString, so paths go through Qt's file name
    // encoding first.
    QByteArray Native(const QString& path) const { return QFile::encodeName(path); }
    QString Other() const { return Dir() + "/elsewhere.ini"; }

    // ASSERT_TRUE needs a function returning void, and when it fails it leaves only this helper;
    // the calling test runs on. The bytes reach the disk when the QFile is destroyed on return.
    void PutAt(const QString& path, const QByteArray& bytes) const {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // lstat looks at the thing itself, so a link reports S_IFLNK whatever it points to. The result
    // is 0 when nothing stands at the path.
    mode_t TypeAt(const QString& path) const {
        struct stat info {};
        return ::lstat(Native(path).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
    }
};

TEST_F(AtomicFile, ReplacesAWholeFileKeepingItsPermissionBits) {
    Put("old");
    ASSERT_EQ(::chmod(Native(Path()).constData(), 0640), 0);
    ASSERT_TRUE(ReplaceFileAtomically(Path(), "new"));
    EXPECT_EQ(Get(), "new");
    struct stat info {};
    ASSERT_EQ(::stat(Native(Path()).constData(), &info), 0);
    // The mask drops the file type bits and keeps the permission, setuid, setgid and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Hidden files are counted too, so a leftover temporary file with a leading dot would make
    // this 2.
    EXPECT_EQ(QDir(Dir()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(AtomicFile, CreatesAFileWhereThereIsNone) {
    ASSERT_TRUE(ReplaceFileAtomically(Path(), "new"));
    EXPECT_EQ(Get(), "new");
}

TEST_F(AtomicFile, ALinkKeepsPointingAtItsTargetWhichIsReplaced) {
    PutAt(Other(), "old");
    ASSERT_TRUE(QFile::link(Other(), Path()));
    EXPECT_EQ(ReadRegularFile(Path()).bytes, "old");
    ASSERT_TRUE(ReplaceFileAtomically(Path(), "new"));
    // Renaming a new file over the link itself would turn this into S_IFREG and leave the old
    // target untouched.
    EXPECT_EQ(TypeAt(Path()), mode_t(S_IFLNK));
    EXPECT_EQ(QFile::symLinkTarget(Path()), Other());
    EXPECT_EQ(Get(), "new");
}

struct Stranger {
    const char* name;
    // Makes the thing at the path; false when this machine cannot make it (the case is skipped).
    std::function<bool(const QString& path, const QString& dir)> make;
    // The state that reading must report: Unreadable when something is there but is no regular
    // file, Missing when a link leads nowhere.
    State read;
};

class StrangePath : public AtomicFile, public testing::WithParamInterface<Stranger> {};

TEST_P(StrangePath, IsNeitherReadToBlockNorWrittenThrough) {
    const Stranger& c = GetParam();
    if (!c.make(Path(), Dir())) GTEST_SKIP() << "cannot make " << c.name << " here";
    const mode_t type = TypeAt(Path());

    // Opening a pipe for reading normally waits until a writer comes, and here none does.
    QElapsedTimer clock;
    clock.start();
    const FileContents contents = ReadRegularFile(Path());
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(contents.state, c.read);
    EXPECT_TRUE(contents.bytes.isEmpty());

    // This holds for the dangling link as well: its state is Missing, yet no file is created
    // through it, unlike at a path where nothing stands.
    EXPECT_FALSE(ReplaceFileAtomically(Path(), "new"));
    EXPECT_EQ(TypeAt(Path()), type) << "what stood there was replaced";
    // QDir::System is needed to list pipes, devices and broken links. The filter ends in a dot, so
    // the entry "Quelvara.ini" itself is not counted.
    EXPECT_EQ(QDir(Dir())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                  .filter("Quelvara.ini.")
                  .size(),
              0)
        << "temporary file left";
}

bool MakeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path), 0600) == 0;
}

// A device node of the test's own, standing for /dev/zero; making one needs privileges.
bool MakeZeroDevice(const QString& path) {
    return ::mknod(QFile::encodeName(path), S_IFCHR | 0666, makedev(1, 5)) == 0;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrangePath,
    testing::Values(
        Stranger{"NamedPipe", [](const QString& p, const QString&) { return MakeFifo(p); },
                 State::Unreadable},
        Stranger{"LinkToANamedPipe",
                 [](const QString& p, const QString& d) {
                     // The link is made only once the pipe exists; otherwise the case would test a
                     // dangling link.
                     return MakeFifo(d + "/pipe") && QFile::link(d + "/pipe", p);
                 },
                 State::Unreadable},
        Stranger{"LinkToADevice",
                 [](const QString& p, const QString& d) {
                     return MakeZeroDevice(d + "/zero") && QFile::link(d + "/zero", p);
                 },
                 State::Unreadable},
        Stranger{"Directory", [](const QString& p, const QString&) { return QDir().mkdir(p); },
                 State::Unreadable},
        Stranger{
            "DanglingLink",
            [](const QString& p, const QString& d) { return QFile::link(d + "/nowhere/x.ini", p); },
            State::Missing}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
