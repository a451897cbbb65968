// Whatever stands at the settings path: only a regular file (or a link to one) is read or
// replaced; pipes, devices, directories and dangling links are neither opened to block nor
// written through.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "AnotherAccount.h"
#include "AtomicReplace.h"
#include "KilledMidway.h"
#include "RegularFile.h"
#include "TempFolder.h"
#include "Temporaries.h"

namespace {

using State = FileContents::State;

class AtomicFile : public TempFolder {
  protected:
    QByteArray Native(const QString& path) const { return QFile::encodeName(path); }
    QString Other() const { return Dir() + "/elsewhere.ini"; }

    // Whether a save made as another account goes through; root's tests only.
    bool SavesAs(const Account& account) const {
        return RunAs(account, [this] { return ReplaceFileAtomically(Path(), "new") ? "" : "no"; })
            .empty();
    }

    void PutAt(const QString& path, const QByteArray& bytes) const {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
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
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(QDir(Dir()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A save run as root (sudo -E) must not take the file from its owner, who could no longer save.
TEST_F(AtomicFile, AFileOfAnotherAccountKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another account";
    Put("old");
    ASSERT_EQ(::chown(Native(Path()).constData(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(Native(Path()).constData(), 0600), 0);
    ASSERT_TRUE(ReplaceFileAtomically(Path(), "new"));
    EXPECT_EQ(Get(), "new");
    struct stat info {};
    ASSERT_EQ(::stat(Native(Path()).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// The owner's own save goes through even where their file's group is one they are not in: the
// system will not let them give it that group, and that must not cost them the save.
TEST_F(AtomicFile, TheOwnersSaveGoesThroughWhenTheGroupCannotBeKept) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a file of a group its owner is not in";
    const Account nobody = Nobody();
    ASSERT_EQ(::chmod(Native(Dir()).constData(), 0777), 0);
    Put("old");
    ASSERT_EQ(::chown(Native(Path()).constData(), nobody.uid, 0), 0);
    EXPECT_TRUE(SavesAs(nobody)) << "the save was refused";
    EXPECT_EQ(Get(), "new");
    struct stat info {};
    ASSERT_EQ(::stat(Native(Path()).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, nobody.uid);
}

// A file shared by a group (another member's, writable by the group): a member's save cannot give
// the new file to its owner, so it must not replace the file, which would become the saver's.
TEST_F(AtomicFile, AGroupMembersSaveDoesNotTakeASharedFileFromItsOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file of another account";
    constexpr uid_t kOwner = 4321, kMember = 4323;
    constexpr gid_t kGroup = 4322;
    ASSERT_EQ(::chmod(Native(Dir()).constData(), 0777), 0);
    Put("old");
    ASSERT_EQ(::chown(Native(Path()).constData(), kOwner, kGroup), 0);
    ASSERT_EQ(::chmod(Native(Path()).constData(), 0660), 0);
    EXPECT_FALSE(SavesAs({kMember, kGroup, {kGroup}})) << "the save went through";
    EXPECT_EQ(Get(), "old");
    struct stat info {};
    ASSERT_EQ(::stat(Native(Path()).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, kOwner);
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
    EXPECT_EQ(TypeAt(Path()), mode_t(S_IFLNK));
    EXPECT_EQ(QFile::symLinkTarget(Path()), Other());
    EXPECT_EQ(Get(), "new");
}

struct Stranger {
    const char* name;
    // Makes the thing at the path; false when this machine cannot make it (the case is skipped).
    std::function<bool(const QString& path, const QString& dir)> make;
    State read;
};

class StrangePath : public AtomicFile, public testing::WithParamInterface<Stranger> {};

TEST_P(StrangePath, IsNeitherReadToBlockNorWrittenThrough) {
    const Stranger& c = GetParam();
    if (!c.make(Path(), Dir())) GTEST_SKIP() << "cannot make " << c.name << " here";
    const mode_t type = TypeAt(Path());

    // A read that waited on a pipe or a device would wait for ever: the test's time-out.
    const FileContents contents = ReadRegularFile(Path());
    EXPECT_EQ(contents.state, c.read);
    EXPECT_TRUE(contents.bytes.isEmpty());

    EXPECT_FALSE(ReplaceFileAtomically(Path(), "new"));
    EXPECT_EQ(TypeAt(Path()), type) << "what stood there was replaced";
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

constexpr std::chrono::seconds kAge(60);

// Sets the time an entry was last changed to `seconds` ago, the entry itself even for a link.
void Age(const QString& path, int seconds) {
    const timespec then{::time(nullptr) - seconds, 0};
    const timespec times[2] = {then, then};
    ASSERT_EQ(
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0)
        << path.toStdString();
}

// Every entry, links to nowhere and hidden ones too, in plain code-point order.
QStringList Entries(const QString& dir) {
    QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// What a save killed midway leaves is exactly what the next start clears once it is old, both
// beside the file and beside the file a link leads to; until then it is left for its writer.
TEST_F(AtomicFile, WhatAKilledSaveLeavesIsClearedOnceStale) {
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "through a link" : "the file itself");
        const QString folder = Dir() + (linked ? "/elsewhere" : "");
        const QString file = folder + (linked ? "/real.ini" : "/Quelvara.ini");
        ASSERT_TRUE(QDir().mkpath(folder));
        PutAt(file, "old");
        if (linked) {
            ASSERT_TRUE(QFile::link(file, Path()));
        }
        const QStringList before = Entries(folder);

        ASSERT_TRUE(
            KilledMidway([&] { ReplaceFileAtomically(Path(), QByteArray(4096, 'x')); }, 100));
        QStringList left = Entries(folder);
        for (const QString& name : before) left.removeOne(name);
        ASSERT_EQ(left.size(), 1) << Entries(folder).join(' ').toStdString();
        EXPECT_TRUE(left[0].startsWith(u'.')) << left[0].toStdString() << " is not hidden";

        RemoveStaleTemporaries(Path(), kAge);
        EXPECT_EQ(Entries(folder).size(), before.size() + 1) << "a save in progress was removed";
        Age(folder + "/" + left[0], 3600);
        RemoveStaleTemporaries(Path(), kAge);
        EXPECT_EQ(Entries(folder).join(' ').toStdString(), before.join(' ').toStdString());
        EXPECT_EQ(ReadRegularFile(file).bytes, "old");
        ASSERT_TRUE(QFile::remove(Path()));
    }
}

// Only regular files named exactly as ours are ever removed: a name that only looks like one, or
// a link or folder that bears such a name, stays, and no link is followed.
TEST_F(AtomicFile, NothingButItsOwnTemporariesIsRemoved) {
    const QString own = ".Quelvara.ini.quelvara-tmp.";
    PutAt(Path(), "mine");
    PutAt(Dir() + "/target", "the link's target");
    QStringList keep = {
        "Quelvara.ini.aB3xY9",
        own.mid(1) + "aB3xY9",
        own + "aB3xY",
        own + "aB3xY9x",
        own + "aB3-Y9",
        own + "abcd\u00e9",
        own + "aB3xY9.bak",
        ".quelvara.ini.quelvara-tmp.aB3xY9",
        ".Quelvara.ini.quelvara-tmp-aB3xY9",
        ".Quelvara.ini.swp",
    };
    for (const QString& name : keep) PutAt(Dir() + "/" + name, name.toUtf8());
    ASSERT_TRUE(QFile::link(Dir() + "/target", Dir() + "/" + own + "LiNk01"));
    ASSERT_TRUE(QDir().mkdir(Dir() + "/" + own + "FoLd01"));
    PutAt(Dir() + "/" + own + "aB3xY9", "stale");
    // Named as ours, but another account's: not even root removes it.
    if (::geteuid() == 0) {
        const QString others = own + "OtHeR1";
        PutAt(Dir() + "/" + others, others.toUtf8());
        ASSERT_EQ(::chown(Native(Dir() + "/" + others).constData(), 4321, 4321), 0);
        keep << others;
    }
    for (const QString& name : Entries(Dir())) Age(Dir() + "/" + name, 7200);

    RemoveStaleTemporaries(Path(), kAge);
    QStringList expected = keep;
    expected << "Quelvara.ini"
             << "target" << own + "LiNk01" << own + "FoLd01";
    expected.sort();
    EXPECT_EQ(Entries(Dir()).join('\n').toStdString(), expected.join('\n').toStdString());
    for (const QString& name : keep)
        EXPECT_EQ(ReadRegularFile(Dir() + "/" + name).bytes, name.toUtf8());
    EXPECT_EQ(ReadRegularFile(Dir() + "/target").bytes, "the link's target");
    EXPECT_EQ(TypeAt(Dir() + "/" + own + "LiNk01"), mode_t(S_IFLNK));
}

}  // namespace
