// Draws the flat button and turns a left press+release over it into clicked().
#include "FlatButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
const QColor kBorder(153, 143, 130);
const QColor kLitFace(216, 190, 10);
}  // namespace

FlatButton::FlatButton(const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    QFont face(QStringLiteral("Liberation Sans"));
    face.setPixelSize(11);
    setFont(face);
}

void FlatButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), isLit() ? kLitFace : palette().color(QPalette::Button));
    p.setPen(kBorder);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignCenter, caption_);
}

void FlatButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void FlatButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

void FlatButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    held_ = true;
    update();
}

void FlatButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !held_) return;
    held_ = false;
    update();
    // Releasing after dragging off the button cancels the click, as with any push button.
    if (rect().contains(event->position().toPoint())) emit clicked();
}
