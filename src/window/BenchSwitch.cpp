// A hidden switch for the start-up benchmark: quit as soon as the first frame has been painted.
#include "BenchSwitch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

class FirstFrameWatch : public QObject {
  public:
    FirstFrameWatch(QWidget& window, long long startNs)
        : QObject(&window), window_(window), startNs_(startNs) {}

  protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(target);
        if (event->type() != QEvent::Paint || !widget || widget->window() != &window_ || seen_)
            return false;
        seen_ = true;
        // The whole window is painted in one pass and then put on screen; a zero timer fires
        // only after that pass is over.
        QTimer::singleShot(0, this, [this] {
            const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count();
            std::fprintf(stderr, "first-frame-ns %lld\n", now - startNs_);
            // The CPU the process has used so far, all threads: other work on a shared machine
            // stretches the time to the frame far more than it changes this.
            timespec cpu{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
            std::fprintf(stderr, "first-frame-cpu-ns %lld\n",
                         static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec);
            QCoreApplication::exit(0);
        });
        return false;
    }

  private:
    QWidget& window_;
    long long startNs_;
    bool seen_ = false;
};

}  // namespace

void QuitAfterFirstFrameWhenBenchmarked(QWidget& window) {
    const QByteArray start = qgetenv("QUELVARA_BENCH_FIRST_FRAME");
    if (start.isEmpty()) return;
    QCoreApplication::instance()->installEventFilter(
        new FirstFrameWatch(window, start.toLongLong()));
}
