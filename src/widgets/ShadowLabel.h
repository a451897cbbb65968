// A label that draws its text over a shadow copy moved one pixel up and left.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class ShadowLabel : public QWidget {
    Q_OBJECT
  public:
    explicit ShadowLabel(const QString& text, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    QColor TextColor() const { return textColor_; }
    void SetTextColor(const QColor& color);
    QColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(const QColor& color);
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    QColor textColor_{Qt::black};
    QColor shadowColor_{Qt::gray};
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignTop;
};
