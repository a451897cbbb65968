// The program's own temporary files: how they are named, made and, once abandoned, removed.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <chrono>
#include <optional>

#include "NativePath.h"

// A temporary for the file `<folder>/<name>` is `<folder>/.<name>.quelvara-tmp.` and six letters
// or digits: hidden, and marked as ours, so that no name a person gives a file (a backup, an
// editor's swap file) can match it and be taken for one. Every build so far has named them so.

// A save of another copy of the game takes well under a second, a first write of the tune
// milliseconds: a temporary this old was left by one that was killed.
inline constexpr std::chrono::seconds kStaleTemporaryAge(60);

// What a file being replaced passes on to the file that replaces it.
struct FileAttributes {
    mode_t mode = 0;  // the permission bits
    uid_t owner = 0;
    gid_t group = 0;
};

// A new temporary beside `target`, created exclusively so it can never be anyone else's, with
// `bytes` written and synced, and closed; with `kept`, it has those permission bits, owner and
// group (the group only where the system lets us give it). None, and nothing left behind, when
// any step fails, the owner that could not be given included: a save must never take a file
// from the account it belongs to.
std::optional<QByteArray> WriteTemporaryBeside(const NativePath& target, const QByteArray& bytes,
                                               const std::optional<FileAttributes>& kept);

// Removes the temporaries of the file at `path` older than `age` (so that another process's
// write in progress is never touched), in its folder only: regular files named exactly by the
// rule and owned by the account the program runs as, never a link, a folder or anything else,
// and no link followed.
void RemoveStaleTemporariesBeside(const NativePath& path, std::chrono::seconds age);

// As above, and when `path` is a link to a regular file, beside that file too: a replacement
// through a link writes its temporary there.
void RemoveStaleTemporaries(const NativePath& path, std::chrono::seconds age);
