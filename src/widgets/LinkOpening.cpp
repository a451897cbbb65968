// Hands links to the desktop's default handler.
#include "LinkOpening.h"

#include <QDesktopServices>

bool IsLinkClick(const QWidget& widget, const QMouseEvent& release, bool pressed) {
    return pressed && release.button() == Qt::LeftButton &&
           widget.rect().contains(release.position().toPoint());
}

void OpenLink(const QUrl& link) {
    QDesktopServices::openUrl(link);
}
