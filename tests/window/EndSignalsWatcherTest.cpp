// The signal watcher on its own, in this process: however many signals come, on however many
// turns of the event loop, the close begins once.
#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <array>

#include "EndSignals.h"

namespace {

constexpr std::array<int, 3> kEnding = {SIGTERM, SIGHUP, SIGINT};

// Each of them ends the process by default while the test runs, whatever the runner ignored, and
// is put back as it was afterwards.
class DefaultEndingSignals {
  public:
    DefaultEndingSignals() {
        for (size_t i = 0; i < kEnding.size(); ++i) {
            struct sigaction byDefault {};
            byDefault.sa_handler = SIG_DFL;
            sigemptyset(&byDefault.sa_mask);
            ::sigaction(kEnding[i], &byDefault, &before_[i]);
        }
    }
    ~DefaultEndingSignals() {
        for (size_t i = 0; i < kEnding.size(); ++i) ::sigaction(kEnding[i], &before_[i], nullptr);
    }
    DefaultEndingSignals(const DefaultEndingSignals&) = delete;
    DefaultEndingSignals& operator=(const DefaultEndingSignals&) = delete;

  private:
    struct sigaction before_[kEnding.size()];
};

struct Repeat {
    const char* name;
    int first;
    int second;
    bool duringTheClose;  // the second comes while the close runs an event loop of its own
};

class EndSignalsWatcher : public testing::TestWithParam<Repeat> {};

TEST_P(EndSignalsWatcher, OnlyTheFirstSignalBeginsTheClose) {
    const Repeat& c = GetParam();
    int argc = 1;
    char name[] = "end_signals_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const DefaultEndingSignals defaults;

    int closes = 0;
    const EndSignals watcher([&] {
        ++closes;
        if (!c.duringTheClose || closes > 1) return;
        // As a close that waits on a box's or a device's loop: the second signal arrives there.
        ::raise(c.second);
        QEventLoop closing;
        QTimer::singleShot(300, &closing, &QEventLoop::quit);
        closing.exec();
    });

    // The handler has written its byte before raise() returns; the loop reads it on a later turn.
    ::raise(c.first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closes > 0; }, 5000)) << "the first never arrived";
    if (!c.duringTheClose) ::raise(c.second);
    // Time for the second byte to be read on a turn of its own.
    EXPECT_FALSE(QTest::qWaitFor([&] { return closes > 1; }, 300));
    EXPECT_EQ(closes, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndSignalsWatcher,
                         testing::Values(Repeat{"CtrlCAfterTheLogout", SIGTERM, SIGINT, false},
                                         Repeat{"LogoutAfterTheHangUp", SIGHUP, SIGTERM, false},
                                         Repeat{"CtrlCDuringTheClose", SIGTERM, SIGINT, true},
                                         Repeat{"TheSameSignalTwice", SIGINT, SIGINT, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
