// What the records tests share beside the modal answers: a picture of a dialog on request.
#pragma once

#include <QDir>
#include <QWidget>

// Saves what the player would see when RECORDS_SNAPSHOT_DIR names a folder.
inline void Snapshot(QWidget& dialog, const QString& name) {
    const QString dir = qEnvironmentVariable("RECORDS_SNAPSHOT_DIR");
    if (!dir.isEmpty()) dialog.grab().save(QDir(dir).filePath(name + ".png"));
}
