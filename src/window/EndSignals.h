// Logout, shutdown, a closed terminal and Ctrl+C, turned into an ordinary call on the event loop.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// While it lives, SIGTERM, SIGHUP and SIGINT (unless ignored from the start) no longer end the
// process: each one calls `onSignal` from the event loop that is running (a dialog's, a message
// box's or the program's own). The signal handler itself only writes a byte to a pipe, the one
// thing it may safely do. Only the first signal counts.
class EndSignals : public QObject {
    Q_OBJECT
  public:
    explicit EndSignals(std::function<void()> onSignal);
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

  private:
    void Arrived();

    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
    bool ending_ = false;
};
