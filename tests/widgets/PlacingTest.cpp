// The rules behind the shared widgets' geometry: where a window is centred, how a bar steps.
#include <gtest/gtest.h>

#include <QMargins>
#include <QRect>
#include <cstdlib>

#include "Centring.h"
#include "ProgressStep.h"

TEST(ProgressStep, StepsUpAndStartsOverPastTheMaximum) {
    const struct {
        int value, step, minimum, maximum, next;
    } cases[] = {
        {0, 1, 0, 48, 1},    {47, 1, 0, 48, 48}, {96, 4, 0, 100, 100},
        {100, 4, 0, 100, 4}, {4, 4, 0, 100, 8},  {98, 4, 0, 100, 2},
        {48, 1, 0, 48, 1},   {5, 2, 5, 10, 7},   {10, 2, 5, 10, 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SteppedValue(c.value, c.step, c.minimum, c.maximum), c.next)
            << c.value << "+" << c.step << " in " << c.minimum << ".." << c.maximum;
    }
}

// The frame, title bar included, is what is centred; the frame is placed by its top-left corner.
TEST(Centring, CentresTheFrameNotTheClientArea) {
    const struct {
        QSize client;
        QMargins frame;
        QRect available;
        QPoint place;
    } cases[] = {
        {{608, 478}, {}, {0, 0, 1024, 768}, {208, 145}},
        {{608, 478}, {1, 20, 1, 1}, {0, 0, 1024, 768}, {207, 134}},       // title bar 20 high
        {{608, 478}, {1, 20, 1, 1}, {0, 30, 1024, 738}, {207, 149}},      // under a top panel
        {{329, 262}, {4, 24, 4, 4}, {1920, 0, 1280, 1024}, {2391, 367}},  // a second screen
    };
    for (const auto& c : cases) {
        const QPoint place = CentredFramePosition(c.client, c.frame, c.available);
        EXPECT_EQ(place, c.place) << c.frame.top() << " " << c.available.x();
        const QRect outer(place, c.client.grownBy(c.frame));
        EXPECT_LE(std::abs(outer.center().y() - c.available.center().y()), 1);
    }
}
