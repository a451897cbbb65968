// Drives modal dialogs from a test: the step runs inside the dialog's own event loop.
#pragma once

#include <QDir>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `step` as soon as `dialog` is on the screen; set it up before the call that opens it.
inline void WhenShown(QWidget& dialog, std::function<void()> step) {
    auto* timer = new QTimer(&dialog);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, &dialog, [timer, &dialog, step] {
        if (!dialog.isVisible()) return;
        timer->stop();
        timer->deleteLater();
        step();
    });
    timer->start();
}

// Saves what the player would see when RECORDS_SNAPSHOT_DIR names a folder.
inline void Snapshot(QWidget& dialog, const QString& name) {
    const QString dir = qEnvironmentVariable("RECORDS_SNAPSHOT_DIR");
    if (!dir.isEmpty()) dialog.grab().save(QDir(dir).filePath(name + ".png"));
}
