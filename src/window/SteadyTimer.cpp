// Guards the timer's period against restarts.
#include "SteadyTimer.h"

SteadyTimer::SteadyTimer(int intervalMs, QObject* parent) : QObject(parent) {
    timer_.setInterval(intervalMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &SteadyTimer::timeout);
}

void SteadyTimer::start() {
    // With a 1000 ms period, a start() 400 ms in changes nothing: the tick still comes 600 ms
    // later.
    if (!timer_.isActive()) timer_.start();
}

void SteadyTimer::stop() {
    timer_.stop();
}
