// A sunken line or frame that separates parts of a window; it paints no background.
#pragma once

#include <QWidget>

class Bevel : public QWidget {
    Q_OBJECT
  public:
    enum class Shape { Frame, LeftLine, TopLine };

    explicit Bevel(Shape shape, QWidget* parent = nullptr);

    Shape Form() const { return shape_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Shape shape_;
};
