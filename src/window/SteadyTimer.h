// A repeating timer whose start leaves a running period alone.
#pragma once

#include <QObject>
#include <QTimer>

// QTimer::start() on a running timer restarts its period, which would let a game
// command cheat the clock out of a partly elapsed second.
class SteadyTimer : public QObject {
    Q_OBJECT
  public:
    explicit SteadyTimer(int intervalMs, QObject* parent = nullptr);

    void start();
    void stop();
    bool isActive() const { return timer_.isActive(); }
    int interval() const { return timer_.interval(); }
    int remainingTime() const { return timer_.remainingTime(); }

  signals:
    void timeout();

  private:
    QTimer timer_;
};
