// What stands at a path, looked at without opening it.
#include "PathState.h"

#include <sys/stat.h>

#include <cerrno>

bool SomethingReachableAt(const NativePath& path) {
    struct stat info {};
    // A folder on the way that denies access gives false too.
    return ::stat(path.c_str(), &info) == 0;
}

bool NonFolderStandsAt(const NativePath& path) {
    struct stat info {};
    // lstat does not follow links, so a link to a folder counts too.
    return ::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool RegularFileAt(const NativePath& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int BrokenLinkError(const NativePath& path) {
    struct stat info {};
    // A failed lstat also gives 0, so 0 does not prove that something is reachable.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
    return ::stat(path.c_str(), &info) == 0 ? 0 : errno;
}
