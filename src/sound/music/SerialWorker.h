// Runs jobs one after another, in the order posted, on a thread of its own.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quelvara::sound {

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
    // Until every job posted so far has run.
    void Drain();

  private:
    void Run();

    const std::function<void()> m_atEnd;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_drained;
    std::deque<std::function<void()>> m_jobs;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_worker;
};

}  // namespace quelvara::sound
