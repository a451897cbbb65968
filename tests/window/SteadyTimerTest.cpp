// The one-second timer: starting a running timer keeps its period, stopping forgets it.
#include <gtest/gtest.h>

#include <QTest>

#include "SteadyTimer.h"

namespace {

// Lets part of the period go by: until at most `ms` of it is left.
bool RunDownTo(const SteadyTimer& timer, int ms) {
    return QTest::qWaitFor([&timer, ms] { return timer.remainingTime() <= ms; }, 5000);
}

}  // namespace

TEST(SteadyTimer, StartWhileRunningKeepsTheElapsedPartOfThePeriod) {
    SteadyTimer timer(1000);
    timer.start();
    ASSERT_TRUE(RunDownTo(timer, 500));
    const int before = timer.remainingTime();
    timer.start();
    EXPECT_TRUE(timer.isActive());
    EXPECT_LE(timer.remainingTime(), before) << "a restart would be back at the full second";
}

TEST(SteadyTimer, StopThenStartGivesAFreshFullPeriod) {
    SteadyTimer timer(1000);
    timer.start();
    ASSERT_TRUE(RunDownTo(timer, 500));
    const int before = timer.remainingTime();
    timer.stop();
    EXPECT_FALSE(timer.isActive());
    timer.start();
    EXPECT_GT(timer.remainingTime(), before) << "the stopped period went on";
}

TEST(SteadyTimer, KeepsTickingWhenStartedOverAndOverAndStopsForGood) {
    SteadyTimer timer(100);
    int ticks = 0;
    QObject::connect(&timer, &SteadyTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    // Started again at every look: a start that restarted the period would never let it tick.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            timer.start();
            return ticks >= 2;
        },
        5000));
    timer.stop();
    EXPECT_FALSE(timer.isActive()) << "a stopped timer that still runs ticks again";
}
