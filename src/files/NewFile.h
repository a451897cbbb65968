// Writing a new file whole, so that no one ever sees it half written.
#pragma once

#include <QByteArray>

#include "NativePath.h"

// Writes `bytes` aside in the same folder, syncs them and only then puts the file at `path`, only
// where nothing stands: not over a file, nor a link even to nowhere, nor anything else. False,
// with nothing left behind, when the file could not be created, written, synced or put in place,
// or something stands there.
bool WriteNewFile(const NativePath& path, const QByteArray& bytes);

// Creates an empty file where nothing stands (not over a file, nor a link even to nowhere), for
// a file that later saves replace whole. 0, or the system's errno when it could not.
int CreateNewEmptyFile(const NativePath& path);

// Makes the folder and any missing folders above it, as `mkdir -p` does. 0 once it stands as a
// folder (or a link to one), or the system's errno of the step that failed.
int MakeFolders(const NativePath& path);
