// The click rule shared by the link label and the link picture.
#pragma once

#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

// A left press followed by a left release inside the widget opens the link.
// What the desktop makes of it is not our concern: a failure leaves the dialog as it was.
bool IsLinkClick(const QWidget& widget, const QMouseEvent& release, bool pressed);
void OpenLink(const QUrl& link);
