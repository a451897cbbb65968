// A label that draws its text over a shadow copy moved one pixel up and left.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class ShadowLabel : public QWidget {
    Q_OBJECT
  public:
    explicit ShadowLabel(const QString& text, QWidget* parent = nullptr);

    QString Text() const { return text_; }
    void SetText(const QString& text);
    QColor TextColour() const { return textColour_; }
    void SetTextColour(const QColor& color);
    QColor ShadowColour() const { return shadowColour_; }
    void SetShadowColour(const QColor& color);
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment alignment);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    QColor textColour_{Qt::black};
    QColor shadowColour_{Qt::gray};
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignTop;
};
