// Replacing a whole file in one step.
//
// QSaveFile also writes aside, follows a link and keeps the permission bits, but it ignores a
// failed fsync of the new file (a save that never reached the disk would be reported as done),
// does not sync the folder after its rename, and names its temporaries its own way, so the
// clean-up of those older builds left would have to know two schemes. Hence a few system calls.
#pragma once

#include <QByteArray>

#include "NativePath.h"

// Replaces the file's whole contents in one step: written aside in the same folder, synced, and
// renamed over it, so whoever reads it sees all the old bytes or all the new ones; the folder is
// synced after so the rename itself survives a power cut. A link keeps pointing where it did (its
// target is replaced) and the file keeps its permission bits, its owner and, where the system
// lets us, its group. Refuses (returns false, leaving
// everything as it was) when the path holds anything but a regular file, a link to one, or
// nothing, when the file is read-only, when its owner cannot be kept, and when the new bytes
// cannot be written or synced.
bool ReplaceFileAtomically(const NativePath& path, const QByteArray& bytes);
