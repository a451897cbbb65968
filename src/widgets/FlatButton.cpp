// Draws the flat button and turns a left press+release over it into clicked().
#include "FlatButton.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "Look.h"

FlatButton::FlatButton(const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Bold or not as the dialog it lies on.
    setFont(Look::TextFontOpenWeight());
}

void FlatButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), IsLit() ? Look::kButtonLitFace : Look::FaceColour(*this));
    p.setPen(Look::kButtonBorder);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(Look::kButtonInk);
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

void FlatButton::showEvent(QShowEvent* event) {
    held_ = false;
    hovered_ = false;
    // The window is placed only after its children are shown: look once it has settled.
    QTimer::singleShot(0, this, &FlatButton::TakeHoverFromPointer);
    QWidget::showEvent(event);
}

void FlatButton::hideEvent(QHideEvent* event) {
    // A hidden button gets no leave event, so a dialog closed by it would come back lit.
    held_ = false;
    hovered_ = false;
    QWidget::hideEvent(event);
}

void FlatButton::TakeHoverFromPointer() {
    if (!isVisible()) return;
    // The widget on top under the pointer: a window lying over the button hides it.
    const bool over = QApplication::widgetAt(QCursor::pos()) == this;
    if (over == hovered_) return;
    hovered_ = over;
    update();
}
