// A picture that hands its link to the desktop when clicked.
#pragma once

#include <QImage>
#include <QLabel>
#include <QUrl>

class LinkImage : public QLabel {
    Q_OBJECT
  public:
    LinkImage(const QImage& picture, const QUrl& link, QWidget* parent = nullptr);

    QUrl Link() const { return link_; }

  signals:
    void linkOpened(const QUrl& link);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture_;
    QUrl link_;
    bool held_ = false;
};
