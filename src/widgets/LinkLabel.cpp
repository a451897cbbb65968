// Opens the label's link on a left click.
#include "LinkLabel.h"

#include "LinkOpening.h"

// A press records whether it was the left button; the release checks that flag, opens the link and
// then emits linkOpened.
LinkLabel::LinkLabel(const QString& text, const QUrl& link, QWidget* parent)
    : QLabel(text, parent), link_(link) {
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    held_ = event->button() == Qt::LeftButton;
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = IsLinkClick(*this, *event, held_);
    // Cleared whether or not the link opens, so the next release needs its own press.
    held_ = false;
    if (!click) return;
    OpenLink(link_);
    emit linkOpened(link_);
}
