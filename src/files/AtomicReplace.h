// Replacing a whole file in one step.
#pragma once

#include <QByteArray>

#include "NativePath.h"

// Replaces the file's whole contents in one step: written aside in the same folder, synced, and
// renamed over it, so whoever reads it sees all the old bytes or all the new ones; the folder is
// synced after so the rename itself survives a power cut. A link keeps pointing where it did (its
// target is replaced) and the file keeps its permission bits. Refuses (returns false, leaving
// everything as it was) when the path holds anything but a regular file, a link to one, or
// nothing, when the file is read-only, and when the new bytes cannot be written or synced.
bool ReplaceFileAtomically(const NativePath& path, const QByteArray& bytes);
