// An opaque panel with an outer and an inner bevel and an optional centred caption.
#pragma once

#include <QString>
#include <QWidget>

class BevelPanel : public QWidget {
    Q_OBJECT
  public:
    enum class Edge { None, Raised, Lowered };

    BevelPanel(Edge outer, Edge inner, int bevelWidth, QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Edge outer_;
    Edge inner_;
    int bevelWidth_;
    QString caption_;
};
