// Pictures of the screens, compared pixel for pixel with the ones kept beside the tests.
#pragma once

#include <QImage>
#include <QString>
#include <functional>

class QWidget;

// What the player sees of a window or dialog: its inside as drawn, without the desktop's frame.
QImage PictureOf(QWidget& window);

// Compares `picture` with the one kept as `name`.png. A difference fails the test and writes the
// new picture and one of the difference (the changed pixels in red over a pale copy of the kept
// picture) where a person can open them; the failure names both. With QUELVARA_SCREENS_UPDATE
// set, as `make screens` runs the tests, a picture that differs is kept in its place instead.
void ExpectPicture(const QString& name, const QImage& picture);

// Shows `window` as the player meets it, in front and taking the keys, does what `then` does
// there (the player's typing), and takes its picture; hides it again.
QImage ShownPicture(QWidget& window, const std::function<void()>& then = {});

// After a whole run that kept its pictures anew: removes the kept pictures no case looked at,
// left by a case since renamed or dropped.
void RemoveUnseenPictures();
