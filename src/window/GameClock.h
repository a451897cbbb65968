// The game's clock: a tick each second while the engine wants it and nothing holds it.
#pragma once

#include <QObject>

class SteadyTimer;

// The engine starts and stops the clock; the start sequence holds it while it runs and while
// one of its boxes is open, since time spent reading an error is no time played.
class GameClock : public QObject {
    Q_OBJECT
  public:
    // Wanted from the start, as the first game's clock is, and held until the first Release.
    explicit GameClock(QObject* parent);

    void SetWanted(bool wanted);
    void Hold();
    void Release();

  signals:
    void timeout();

  private:
    void Apply();

    SteadyTimer* timer_ = nullptr;
    bool wanted_ = true;
    int holds_ = 1;
};
