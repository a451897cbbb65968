// Every kind of thing a path can be, tried with everything the files room does to one: read it
// and say what stands there, replace it, create a file there, clear the temporaries beside it.
// As root and as an account with no rights of its own (nobody, in a group it shares with another
// account): a replacement keeps the mode, owner and group of the file a link leads to, never the
// link's, or leaves everything as it was; a refusal names what stands there; nothing is left
// behind. Each case compares everything in its folders before and after.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "AnotherAccount.h"
#include "AtomicReplace.h"
#include "NewFile.h"
#include "PathState.h"
#include "RegularFile.h"
#include "Temporaries.h"

namespace {

constexpr uid_t kOther = 4321;    // another account
constexpr gid_t kShared = 4322;   // a group the player and that account share
constexpr gid_t kForeign = 4323;  // a group the player is not in

enum class Runner { Root, Player };

// The account the player runs as: nobody, in the shared group, when the tests run as root;
// otherwise the tests' own account, as it is.
Account PlayerAccount() {
    if (!IsRoot()) return {::getuid(), ::getgid(), {}};
    Account player = Nobody();
    player.groups = {kShared};
    return player;
}

Account AccountOf(Runner runner) {
    return runner == Runner::Root ? Account{0, 0, {}} : PlayerAccount();
}

// What one entry shows: its kind, mode, owner and group, and what a link says, a file holds or
// a device is.
struct Entry {
    char kind = '?';
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    std::string says;
    bool operator==(const Entry&) const = default;
};

using Tree = std::map<std::string, Entry>;

std::string Shown(const Tree& tree) {
    std::ostringstream out;
    for (const auto& [name, e] : tree)
        out << "\n  " << name << ": " << e.kind << ' ' << std::oct << e.mode << std::dec << ' '
            << e.owner << ':' << e.group << ' ' << e.says;
    return out.str();
}

void ExpectTree(const Tree& now, const Tree& wanted) {
    EXPECT_TRUE(now == wanted) << "now:" << Shown(now) << "\nwanted:" << Shown(wanted);
}

std::string Bytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return "<unreadable>";
    std::string bytes;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, size_t(n));
    ::close(fd);
    return bytes;
}

// Every entry under `folder`, hidden ones included, as root (or the tests' account) sees it.
void Look(const std::string& folder, const std::string& prefix, Tree& tree) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) continue;
        Entry e{'?', info.st_mode & 07777, info.st_uid, info.st_gid, {}};
        switch (info.st_mode & S_IFMT) {
            case S_IFREG:
                e.kind = 'f';
                e.says = Bytes(path);
                break;
            case S_IFDIR:
                e.kind = 'd';
                break;
            case S_IFLNK: {
                e.kind = 'l';
                char text[4096];
                const ssize_t n = ::readlink(path.c_str(), text, sizeof text);
                e.says = "-> " + std::string(text, size_t(n > 0 ? n : 0));
                break;
            }
            case S_IFIFO:
                e.kind = 'p';
                break;
            case S_IFSOCK:
                e.kind = 's';
                break;
            case S_IFCHR:
            case S_IFBLK:
                e.kind = S_ISCHR(info.st_mode) ? 'c' : 'b';
                e.says =
                    std::to_string(major(info.st_rdev)) + "," + std::to_string(minor(info.st_rdev));
                break;
        }
        tree[prefix + name] = e;
        if (e.kind == 'd') Look(path, prefix + name + "/", tree);
    }
}

// Where a case stands: `here/Quelvara.ini` is the path; `there/` holds what links lead to;
// `others/` is another account's folder, open to all, and `shut/` one shut to everyone else.
struct Place {
    std::string base;
    Account runner;

    std::string At(const std::string& name) const { return base + "/" + name; }
    std::string Path() const { return At("here/Quelvara.ini"); }

    void Own(const std::string& name, uid_t owner, gid_t group) const {
        ASSERT_EQ(::lchown(At(name).c_str(), owner, group), 0) << name << ": " << strerror(errno);
    }
    void Own(const std::string& name) const { Own(name, runner.uid, runner.gid); }
    void File(const std::string& name, mode_t mode) const {
        File(name, mode, runner.uid, runner.gid);
    }
    void File(const std::string& name, mode_t mode, uid_t owner, gid_t group) const {
        const int fd = ::open(At(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << name;
        ASSERT_EQ(::write(fd, "old", 3), 3);
        ::close(fd);
        Own(name, owner, group);
        ASSERT_EQ(::chmod(At(name).c_str(), mode), 0);
    }
    void Link(const std::string& name, const std::string& text) const {
        Link(name, text, runner.uid);
    }
    void Link(const std::string& name, const std::string& text, uid_t owner) const {
        ASSERT_EQ(::symlink(text.c_str(), At(name).c_str()), 0) << name;
        Own(name, owner, owner == runner.uid ? runner.gid : owner);
    }
    void Folder(const std::string& name, mode_t mode, uid_t owner, gid_t group) const {
        ASSERT_EQ(::mkdir(At(name).c_str(), mode), 0) << name;
        Own(name, owner, group);
        ASSERT_EQ(::chmod(At(name).c_str(), mode), 0);
    }
    void Pipe(const std::string& name) const {
        ASSERT_EQ(::mkfifo(At(name).c_str(), 0600), 0) << name;
        Own(name);
    }
    void Socket(const std::string& name) const {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = At(name);
        ASSERT_LT(path.size(), sizeof address.sun_path) << "the folder's path is too long";
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);  // the socket's entry stays where it was bound
        Own(name);
    }
    // A node standing for /dev/null (character) or an unused loop device (block); never opened.
    void Device(const std::string& name, mode_t kind) const {
        const dev_t number = kind == S_IFCHR ? makedev(1, 3) : makedev(7, 250);
        ASSERT_EQ(::mknod(At(name).c_str(), kind | 0666, number), 0) << name;
        Own(name);
    }
};

// Where the path leads, for one runner.
enum class Leads { Nothing, File, Folder, Pipe, Socket, Device, Nowhere, Loop, Unreachable };

// What one runner meets: where the path leads, what reading it gives (the bytes, "missing", or
// the words of the refusal) and whether a replacement goes through.
struct Outcome {
    Leads leads;
    const char* read;
    bool replaced;
};

struct Row {
    const char* name;
    std::function<void(const Place&)> make;
    // What the path finally leads to, within the case's folders.
    const char* target;
    Outcome asPlayer;
    // Where root meets something else than the player.
    std::optional<Outcome> asRoot = std::nullopt;
    // Another account's file or folder, a device: only root can make them.
    bool needsRoot = false;
    // The player cannot give the replacement the file's group (one the player is not in).
    bool groupGoes = false;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

const char* const kPath = "here/Quelvara.ini";
const char* const kRealFile = "there/real.ini";

const Outcome kRead = {Leads::File, "old", true};
const Outcome kReadOnly = {Leads::File, "old", false};

std::vector<Row> Rows() {
    return {
        // Every kind of thing, the player's own.
        {"NothingThere", [](const Place&) {}, kPath, {Leads::Nothing, "missing", true}},
        {"AFile", [](const Place& p) { p.File(kPath, 0640); }, kPath, kRead},
        {"ALinkToAFile",
         [](const Place& p) {
             p.File(kRealFile, 0640);
             p.Link(kPath, p.At(kRealFile));
         },
         kRealFile, kRead},
        {"AChainOfLinks",
         [](const Place& p) {
             p.File(kRealFile, 0640);
             p.Link("there/step", "real.ini");
             p.Link(kPath, "../there/step");
         },
         kRealFile, kRead},
        {"ALinkToNowhere",
         [](const Place& p) { p.Link(kPath, p.At("there/none.ini")); },
         "there/none.ini",
         {Leads::Nowhere, "missing", false}},
        {"ALoopOfLinks",
         [](const Place& p) {
             p.Link(kPath, "loop");
             p.Link("here/loop", "Quelvara.ini");
         },
         "here/loop",
         {Leads::Loop, "Too many levels of symbolic links", false}},
        {"AFolder",
         [](const Place& p) { p.Folder(kPath, 0755, p.runner.uid, p.runner.gid); },
         kPath,
         {Leads::Folder, "a directory, not a file", false}},
        {"ALinkToAFolder",
         [](const Place& p) {
             p.Folder("there/folder", 0755, p.runner.uid, p.runner.gid);
             p.Link(kPath, "../there/folder");
         },
         "there/folder",
         {Leads::Folder, "a directory, not a file", false}},
        {"ANamedPipe",
         [](const Place& p) { p.Pipe(kPath); },
         kPath,
         {Leads::Pipe, "a named pipe, not a file", false}},
        {"ALinkToANamedPipe",
         [](const Place& p) {
             p.Pipe("there/pipe");
             p.Link(kPath, "../there/pipe");
         },
         "there/pipe",
         {Leads::Pipe, "a named pipe, not a file", false}},
        {"ASocket",
         [](const Place& p) { p.Socket(kPath); },
         kPath,
         {Leads::Socket, "a socket, not a file", false}},
        {"ALinkToASocket",
         [](const Place& p) {
             p.Socket("there/socket");
             p.Link(kPath, "../there/socket");
         },
         "there/socket",
         {Leads::Socket, "a socket, not a file", false}},
        {"ADevice",
         [](const Place& p) { p.Device(kPath, S_IFCHR); },
         kPath,
         {Leads::Device, "a device, not a file", false},
         std::nullopt,
         true},
        {"ALinkToADevice",
         [](const Place& p) {
             p.Device("there/null", S_IFCHR);
             p.Link(kPath, "../there/null");
         },
         "there/null",
         {Leads::Device, "a device, not a file", false},
         std::nullopt,
         true},
        {"ABlockDevice",
         [](const Place& p) { p.Device(kPath, S_IFBLK); },
         kPath,
         {Leads::Device, "a device, not a file", false},
         std::nullopt,
         true},

        // Modes, owners and groups.
        {"AFileOnlyItsOwnerMayUse", [](const Place& p) { p.File(kPath, 0600); }, kPath, kRead,
         kRead},
        {"AFileWithItsSetGroupBit", [](const Place& p) { p.File(kPath, 02660); }, kPath, kRead,
         kRead},
        {"AReadOnlyFile", [](const Place& p) { p.File(kPath, 0444); }, kPath, kReadOnly, kRead},
        {"ALinkToAReadOnlyFile",
         [](const Place& p) {
             p.File(kRealFile, 0444);
             p.Link(kPath, "../there/real.ini");
         },
         kRealFile, kReadOnly, kRead},
        {"AnotherAccountsFile", [](const Place& p) { p.File(kPath, 0644, kOther, kOther); }, kPath,
         kReadOnly, kRead, true},
        {"AnotherAccountsFileOpenToAll",
         [](const Place& p) { p.File(kPath, 0666, kOther, kOther); }, kPath, kReadOnly, kRead,
         true},
        // Giving a file to another account clears its set-ID bits: the mode must be given after.
        {"AnotherAccountsProgramWithSetIdBits",
         [](const Place& p) { p.File(kPath, 06770, kOther, kShared); }, kPath, kReadOnly, kRead,
         true},
        {"AFileSharedWithThePlayersGroup",
         [](const Place& p) { p.File(kPath, 0660, kOther, kShared); }, kPath, kReadOnly, kRead,
         true},
        {"AnotherAccountsFileThePlayerMayNotRead",
         [](const Place& p) { p.File(kPath, 0600, kOther, kOther); },
         kPath,
         {Leads::File, "Permission denied", false},
         kRead,
         true},
        {"ThePlayersFileOfAGroupThePlayerIsNotIn",
         [](const Place& p) { p.File(kPath, 0640, p.runner.uid, kForeign); }, kPath, kRead,
         std::nullopt, true, true},
        {"ALinkOfAnotherAccountToThePlayersFile",
         [](const Place& p) {
             p.File(kRealFile, 0640);
             p.Link(kPath, "../there/real.ini", kOther);
         },
         kRealFile, kRead, std::nullopt, true},
        {"ALinkToAnotherAccountsFile",
         [](const Place& p) {
             p.File(kRealFile, 0666, kOther, kShared);
             p.Link(kPath, "../there/real.ini");
         },
         kRealFile, kReadOnly, kRead, true},
        {"ALinkIntoAnotherAccountsFolder",
         [](const Place& p) {
             p.Folder("others", 0755, 0, 0);
             p.File("others/real.ini", 0666);
             p.Own("others", kOther, kOther);
             p.Link(kPath, "../others/real.ini");
         },
         "others/real.ini", kReadOnly, kRead, true},
        {"ALinkIntoAFolderShutToThePlayer",
         [](const Place& p) {
             p.Folder("shut", 0700, 0, 0);
             p.File("shut/real.ini", 0666);
             p.Own("shut", kOther, kOther);
             p.Link(kPath, "../shut/real.ini");
         },
         "shut/real.ini",
         {Leads::Unreachable, "Permission denied", false},
         kRead,
         true},
    };
}

// The name of a temporary of the program's own for `target`, left by a save killed long ago.
std::string StaleTemporaryOf(const std::string& target, const char* suffix) {
    const size_t slash = target.rfind('/');
    return target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".quelvara-tmp." + suffix;
}

void Age(const std::string& path) {
    const timespec then{std::time(nullptr) - 7200, 0};
    const timespec times[2] = {then, then};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

std::string ErrorName(int error) {
    return error == 0 ? "none" : strerrorname_np(error);
}

class PathKinds : public testing::TestWithParam<Row> {
  protected:
    void SetUp() override {
        if (GetParam().needsRoot && !IsRoot())
            GTEST_SKIP() << "only root can make another account's files and devices";
        ASSERT_TRUE(dir_.isValid());
        // Open to the player, who must reach the case's folders.
        ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    }

    // A fresh case for `runner`: its folders, the thing at the path, and what all of it shows.
    Place Make(Runner runner, const char* step) {
        const Place place{dir_.filePath(QString::fromLatin1(step)).toStdString(),
                          AccountOf(runner)};
        EXPECT_EQ(::mkdir(place.base.c_str(), 0755), 0) << step;
        for (const char* folder : {"here", "there"}) {
            place.Folder(folder, 0755, place.runner.uid, place.runner.gid);
        }
        GetParam().make(place);
        return place;
    }

    // Runs `body` as the runner: in this process for root, else as the player, in a fork when
    // the tests run as root.
    static std::string As(Runner runner, const std::function<std::string()>& body) {
        const mode_t mask = ::umask(022);
        const std::string said =
            runner == Runner::Root || !IsRoot() ? body() : RunAs(PlayerAccount(), body);
        ::umask(mask);
        return said;
    }

    std::vector<Runner> Runners() const {
        if (!IsRoot()) return {Runner::Player};
        return {Runner::Player, Runner::Root};
    }

    static const Outcome& For(const Row& row, Runner runner) {
        return runner == Runner::Root && row.asRoot ? *row.asRoot : row.asPlayer;
    }

  private:
    QTemporaryDir dir_;
};

TEST_P(PathKinds, IsReadAndNamedAsWhatStandsThere) {
    const Row& row = GetParam();
    for (const Runner runner : Runners()) {
        SCOPED_TRACE(runner == Runner::Root ? "as root" : "as the player");
        const Outcome& expected = For(row, runner);
        const Place place = Make(runner, runner == Runner::Root ? "root" : "player");
        Tree before;
        Look(place.base, "", before);

        const std::string said = As(runner, [&place] {
            const NativePath path(place.Path());
            const FileContents contents = ReadRegularFile(path);
            FileRefusal why;
            const bool opened = OpenRegularFile(path, why) != nullptr;
            std::ostringstream out;
            switch (contents.state) {
                case FileContents::State::Read:
                    out << contents.bytes.toStdString();
                    break;
                case FileContents::State::Missing:
                    out << "missing";
                    break;
                case FileContents::State::Unreadable:
                    out << RefusalText(contents.why);
                    break;
            }
            out << " | opened " << opened << " as " << (opened ? "" : RefusalText(why));
            out << " | reachable " << SomethingReachableAt(path) << " regular "
                << RegularFileAt(path) << " not a folder " << NonFolderStandsAt(path) << " broken "
                << ErrorName(BrokenLinkError(path));
            return out.str();
        });

        struct stat itself {};
        const bool standing = ::lstat(place.Path().c_str(), &itself) == 0;
        const Leads leads = expected.leads;
        const bool readable = leads == Leads::File && std::string(expected.read) == "old";
        const bool reachable = leads == Leads::File || leads == Leads::Folder ||
                               leads == Leads::Pipe || leads == Leads::Socket ||
                               leads == Leads::Device;
        const int broken = leads == Leads::Nowhere       ? ENOENT
                           : leads == Leads::Loop        ? ELOOP
                           : leads == Leads::Unreachable ? EACCES
                                                         : 0;
        std::ostringstream wanted;
        wanted << expected.read << " | opened " << readable << " as "
               << (readable ? ""
                   : leads == Leads::Nothing || leads == Leads::Nowhere
                       ? "No such file or directory"
                       : expected.read)
               << " | reachable " << reachable << " regular " << (leads == Leads::File)
               << " not a folder " << (standing && !S_ISDIR(itself.st_mode)) << " broken "
               << ErrorName(broken);
        EXPECT_EQ(said, wanted.str());

        Tree after;
        Look(place.base, "", after);
        ExpectTree(after, before);
    }
}

TEST_P(PathKinds, IsReplacedKeepingWhatTheFileWasOrLeftAsItWas) {
    const Row& row = GetParam();
    for (const Runner runner : Runners()) {
        SCOPED_TRACE(runner == Runner::Root ? "as root" : "as the player");
        const Outcome& expected = For(row, runner);
        const Place place = Make(runner, runner == Runner::Root ? "root" : "player");
        Tree before;
        Look(place.base, "", before);

        const std::string said = As(runner, [&place] {
            return ReplaceFileAtomically(NativePath(place.Path()), "new") ? "replaced" : "refused";
        });
        EXPECT_EQ(said, expected.replaced ? "replaced" : "refused");

        // Replaced, only the file's bytes change: it keeps its mode, owner and group (where the
        // player cannot give it that group, it takes the player's), and a link stays as it was.
        // Refused, nothing changes. Either way nothing is left beside it.
        Tree wanted = before;
        if (expected.replaced) {
            Entry& file = wanted[row.target];
            if (file.kind == '?') file = {'f', 0644, place.runner.uid, place.runner.gid, {}};
            file.says = "new";
            if (row.groupGoes && runner == Runner::Player) file.group = place.runner.gid;
        }
        Tree after;
        Look(place.base, "", after);
        ExpectTree(after, wanted);
    }
}

TEST_P(PathKinds, GetsANewFileOnlyWhereNothingStands) {
    const Row& row = GetParam();
    for (const Runner runner : Runners()) {
        SCOPED_TRACE(runner == Runner::Root ? "as root" : "as the player");
        const bool nothing = For(row, runner).leads == Leads::Nothing;
        for (const bool empty : {false, true}) {
            SCOPED_TRACE(empty ? "an empty file" : "a written file");
            const Place place =
                Make(runner, (std::string(runner == Runner::Root ? "root" : "player") +
                              (empty ? "-empty" : "-written"))
                                 .c_str());
            Tree before;
            Look(place.base, "", before);

            const std::string said = As(runner, [&place, empty] {
                const NativePath path(place.Path());
                if (empty) return ErrorName(CreateNewEmptyFile(path));
                return std::string(WriteNewFile(path, "new") ? "none" : "refused");
            });
            EXPECT_EQ(said, nothing ? "none" : empty ? "EEXIST" : "refused");

            Tree wanted = before;
            if (nothing)
                wanted[kPath] = {'f', 0644, place.runner.uid, place.runner.gid, empty ? "" : "new"};
            Tree after;
            Look(place.base, "", after);
            ExpectTree(after, wanted);
        }
    }
}

// A save killed long ago leaves a temporary beside the path and, through a link, beside the file
// it leads to: the next start clears both, the runner's own only, and only beside a regular file.
TEST_P(PathKinds, HasTheTemporariesOfAKilledSaveCleared) {
    const Row& row = GetParam();
    for (const Runner runner : Runners()) {
        SCOPED_TRACE(runner == Runner::Root ? "as root" : "as the player");
        const Outcome& expected = For(row, runner);
        const Place place = Make(runner, runner == Runner::Root ? "root" : "player");
        const std::string besidePath = StaleTemporaryOf(kPath, "St4le1");
        const std::string besideTarget = StaleTemporaryOf(row.target, "St4le2");
        const std::string others = StaleTemporaryOf(kPath, "0ther1");
        const bool linked = std::string(row.target) != kPath;
        for (const std::string& name : {besidePath, besideTarget}) {
            if (name == besideTarget && !linked) continue;
            place.File(name, 0600);
            Age(place.At(name));
        }
        if (IsRoot()) {
            place.File(others, 0600, kOther, kOther);
            Age(place.At(others));
        }
        Tree before;
        Look(place.base, "", before);

        As(runner, [&place] {
            RemoveStaleTemporaries(NativePath(place.Path()), kStaleTemporaryAge);
            return std::string();
        });

        // Root may clear anything; the player only where the folder is the player's.
        const std::string folder =
            std::string(row.target).substr(0, std::string(row.target).find('/'));
        const bool ownFolder = runner == Runner::Root || folder == "here" || folder == "there";
        Tree wanted = before;
        wanted.erase(besidePath);
        if (expected.leads == Leads::File && ownFolder) wanted.erase(besideTarget);
        Tree after;
        Look(place.base, "", after);
        ExpectTree(after, wanted);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PathKinds, testing::ValuesIn(Rows()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
