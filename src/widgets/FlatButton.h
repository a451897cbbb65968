// The flat push button used by every dialog: mouse only, never focused.
#pragma once

#include <QString>
#include <QWidget>

class FlatButton : public QWidget {
    Q_OBJECT
  public:
    explicit FlatButton(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    bool IsLit() const { return hovered_ || held_; }

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // Lit only if the pointer is over the button now, wherever its window has come to rest.
    void TakeHoverFromPointer();

    QString caption_;
    bool hovered_ = false;
    bool held_ = false;
};
