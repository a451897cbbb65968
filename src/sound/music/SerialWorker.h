// Runs jobs one after another, in the order posted, on a thread of its own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Opening and shutting audio streams waits for the sound server (shutting one down against a
// null sink takes over a second), so they are done here while the caller carries on. One thread
// and a kept order mean a stream is never made before the one it replaces is gone.
class SerialWorker {
  public:
    // `atEnd` runs on the thread as its last act, to free what libraries keep per thread.
    explicit SerialWorker(std::function<void()> atEnd = {});
    // Runs what is still queued, then ends the thread.
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void Post(std::function<void()> job);
    // Until every job posted so far has run; false when `within` ran out first.
    void Drain();
    bool Drain(std::chrono::milliseconds within);

  private:
    void Run();

    const std::function<void()> atEnd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};
