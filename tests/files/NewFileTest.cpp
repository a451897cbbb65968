// A new file is put in place whole: only where nothing stands, or over the entry itself.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <functional>

#include "NewFile.h"
#include "TempFolder.h"

namespace {

class NewFile : public TempFolder {
  protected:
    QByteArray Native() const { return QFile::encodeName(Path()); }
    // Every entry, hidden ones too: a temporary left behind would show.
    QStringList Entries() const {
        QStringList names = QDir(Dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                  QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
};

TEST_F(NewFile, IsCreatedWhereNothingStands) {
    ASSERT_TRUE(WriteNewFile(Path(), "new"));
    EXPECT_EQ(Get(), "new");
    EXPECT_EQ(Entries(), QStringList{"Quelvara.ini"});
}

TEST_F(NewFile, AnEmptyOneIsCreatedWhereNothingStands) {
    ASSERT_EQ(CreateNewEmptyFile(Path()), 0);
    EXPECT_TRUE(QFileInfo(Path()).isFile());
    EXPECT_EQ(Get(), "");
    EXPECT_EQ(CreateNewEmptyFile(Dir() + "/no/such/folder"), ENOENT);
}

// Whatever stands there, even a link to nowhere, stays the same entry, and nothing is left aside.
TEST_F(NewFile, NeverTakesThePlaceOfWhatStandsThere) {
    const QByteArray other = QFile::encodeName(Dir() + "/other");
    const std::pair<const char*, std::function<bool()>> standing[] = {
        {"a file",
         [&] {
             Put("old");
             return true;
         }},
        {"a link to nowhere", [&] { return ::symlink("nowhere", Native()) == 0; }},
        {"a link to a file",
         [&] {
             Put("x");
             return ::rename(Native(), other) == 0 && ::symlink(other, Native()) == 0;
         }},
        {"a named pipe", [&] { return ::mkfifo(Native(), 0600) == 0; }},
    };
    for (const auto& [name, make] : standing) {
        SCOPED_TRACE(name);
        ::unlink(Native());
        ::unlink(other);
        ASSERT_TRUE(make());
        const QStringList before = Entries();
        struct stat was {};
        ASSERT_EQ(::lstat(Native(), &was), 0);
        EXPECT_FALSE(WriteNewFile(Path(), "new"));
        EXPECT_EQ(CreateNewEmptyFile(Path()), EEXIST);
        struct stat is {};
        ASSERT_EQ(::lstat(Native(), &is), 0);
        EXPECT_EQ(is.st_ino, was.st_ino);
        EXPECT_EQ(Entries(), before);
    }
}

// The settings folder and those above it are made as `mkdir -p` makes them, the player's umask
// deciding their mode; one that stands is taken, a file in the way is not.
TEST_F(NewFile, FoldersAreMadeAllTheWayDownWithThePlayersUmask) {
    const QByteArray top = QFile::encodeName(Dir()) + "/config";
    const QByteArray folder = top + "/quelvara";
    const mode_t old = ::umask(022);
    EXPECT_EQ(MakeFolders(NativePath(folder)), 0);
    ::umask(old);
    for (const QByteArray& made : {top, folder}) {
        struct stat info {};
        ASSERT_EQ(::stat(made.constData(), &info), 0) << made.constData();
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, 0755u) << made.constData();
    }
    EXPECT_EQ(MakeFolders(NativePath(folder)), 0) << "a folder that stands";
    ASSERT_TRUE(QFile::link(QFile::decodeName(folder), Dir() + "/linked"));
    EXPECT_EQ(MakeFolders(NativePath(QFile::encodeName(Dir()) + "/linked")), 0);
    Put("a file");
    EXPECT_EQ(MakeFolders(NativePath(Native())), ENOTDIR);
    EXPECT_EQ(MakeFolders(NativePath(Native() + "/below")), ENOTDIR);
}

}  // namespace
