// Paints the shadow label on whatever lies behind it.
#include "ShadowLabel.h"

#include <QPainter>

ShadowLabel::ShadowLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    // Whatever lies behind shows through: the dialog's own background.
    setAutoFillBackground(false);
}

void ShadowLabel::SetText(const QString& text) {
    text_ = text;
    update();
}

void ShadowLabel::SetTextColour(const QColor& color) {
    textColour_ = color;
    update();
}

void ShadowLabel::SetShadowColour(const QColor& color) {
    shadowColour_ = color;
    update();
}

void ShadowLabel::SetAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void ShadowLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    // The text sits one pixel in, so its shadow up and left is not clipped.
    const QRect textArea = rect().adjusted(1, 1, 0, 0);
    const int flags = static_cast<int>(alignment_) | Qt::TextSingleLine;
    p.setPen(shadowColour_);
    p.drawText(textArea.translated(-1, -1), flags, text_);
    p.setPen(textColour_);
    p.drawText(textArea, flags, text_);
}
