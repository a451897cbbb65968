// Puts a window in the middle of the screen it is on.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where the frame's top-left corner goes so that the framed window is centred in `available`.
QPoint CentredFramePosition(QSize client, const QMargins& frame, const QRect& available);

// Centres the window's frame; called as the window is shown. The window manager frames a
// window only once it is on screen: until then the frame of an earlier window stands in, and
// the window is placed again if its own frame, once drawn, differs (the first window's does).
void CentreOnScreen(QWidget& window);
