// Opens the picture's link on a left click.
#include "LinkImage.h"

#include <QPainter>
#include <QPixmap>

#include "LinkOpening.h"

LinkImage::LinkImage(const QImage& picture, const QUrl& link, QWidget* parent)
    : QLabel(parent), picture_(picture), link_(link) {
    setCursor(Qt::PointingHandCursor);
    setPixmap(QPixmap::fromImage(picture));
    if (!picture.isNull()) setFixedSize(picture.size());
}

void LinkImage::mousePressEvent(QMouseEvent* event) {
    held_ = event->button() == Qt::LeftButton;
}

void LinkImage::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = IsLinkClick(*this, *event, held_);
    held_ = false;
    if (!click) return;
    OpenLink(link_);
    emit linkOpened(link_);
}

// Drawn by hand so that on a scaled screen the logo stays sharp pixel art, as the cards do.
void LinkImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(rect(), picture_);
}
