// Starts and stops the game's second as the engine wants it and the start's holds allow.
#include "GameClock.h"

#include "SteadyTimer.h"

GameClock::GameClock(QObject* parent) : QObject(parent) {
    timer_ = new SteadyTimer(1000, this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    connect(timer_, &SteadyTimer::timeout, this, &GameClock::timeout);
}

void GameClock::SetWanted(bool wanted) {
    wanted_ = wanted;
    Apply();
}

void GameClock::Hold() {
    ++holds_;
    Apply();
}

void GameClock::Release() {
    --holds_;
    Apply();
}

void GameClock::Apply() {
    if (wanted_ && holds_ == 0) {
        timer_->start();
    } else {
        timer_->stop();
    }
}
