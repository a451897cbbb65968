// The one-second timer: starting a running timer keeps its period, stopping forgets it.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "SteadyTimer.h"

TEST(SteadyTimer, StartWhileRunningKeepsTheElapsedPartOfThePeriod) {
    SteadyTimer timer(1000);
    timer.start();
    QTest::qWait(400);
    timer.start();
    EXPECT_TRUE(timer.isActive());
    EXPECT_LE(timer.remainingTime(), 650);  // a restart would be back near 1000
}

TEST(SteadyTimer, StopThenStartGivesAFreshFullPeriod) {
    SteadyTimer timer(1000);
    timer.start();
    QTest::qWait(400);
    timer.stop();
    EXPECT_FALSE(timer.isActive());
    timer.start();
    EXPECT_GE(timer.remainingTime(), 950);
}

TEST(SteadyTimer, KeepsTickingWhenStartedOverAndOverAndStopsForGood) {
    SteadyTimer timer(100);
    int ticks = 0;
    QObject::connect(&timer, &SteadyTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    // A timer restarted every 50 ms would never reach its 100 ms tick.
    for (int i = 0; i < 8; ++i) {
        QTest::qWait(50);
        timer.start();
    }
    EXPECT_GE(ticks, 2);
    timer.stop();
    const int atStop = ticks;
    QTest::qWait(250);
    EXPECT_EQ(ticks, atStop);
}
