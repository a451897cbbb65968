// Typing into a box key by key, as a player does.
#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Accented letters too, which QTest's own typing of text refuses.
inline void Type(QWidget* box, const QString& text) {
    for (const QChar letter : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(letter), {});
}
