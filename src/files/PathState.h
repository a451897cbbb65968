// What stands at a path, looked at without opening it.
#pragma once

#include "NativePath.h"

// Something reachable stands at the path (a link is followed).
bool SomethingReachableAt(const NativePath& path);

// Something other than a folder stands at the path itself: a file, a link (even to nowhere), a
// pipe, a device.
bool NonFolderStandsAt(const NativePath& path);

// A regular file stands at the path, or a link to one.
bool RegularFileAt(const NativePath& path);

// When a link stands at the path that leads to nothing reachable, the system's reason (ENOENT,
// ELOOP, EACCES...); otherwise 0.
int BrokenLinkError(const NativePath& path);
