// Reading and replacing a whole file safely: never blocking, never through anything but a file.
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

struct FileContents {
    enum class State { Missing, Read, Unreadable };
    State state = State::Missing;
    QByteArray bytes;
};

// Only a regular file, or a link to one, is read. Anything else standing at the path (a named
// pipe, a device, a socket, a directory) is never opened in a way that could block and reads as
// Unreadable, as does a file too large to be one of ours.
FileContents ReadRegularFile(const QString& path);

// Replaces the file's whole contents in one step: written aside in the same folder, synced, and
// renamed over it, so whoever reads it sees all the old bytes or all the new ones. A link keeps
// pointing where it did (its target is replaced) and the file keeps its permission bits. Refuses
// (returns false, leaving everything as it was) when the path holds anything but a regular file,
// a link to one, or nothing.
bool ReplaceFileAtomically(const QString& path, const QByteArray& bytes);

// Removes what a replacement of the file at `path` killed midway left: its temporary files, beside
// it and, when it is a link to a file, beside that file, once older than `age` so that another
// process's replacement in progress is never touched. Nothing else is removed, and no link
// followed in removing.
void RemoveStaleTemporaries(const QString& path, std::chrono::seconds age);
