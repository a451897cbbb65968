// A label that hands its link to the desktop when clicked.
#pragma once

#include <QLabel>
#include <QUrl>

class LinkLabel : public QLabel {
    Q_OBJECT
  public:
    LinkLabel(const QString& text, const QUrl& link, QWidget* parent = nullptr);

    QUrl Link() const { return link_; }

  signals:
    void linkOpened(const QUrl& link);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QUrl link_;
    bool held_ = false;
};
