// The thread a sound player does its waiting on: jobs run one at a time, in the order posted.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

// Opening and shutting streams waits for a sound server, and a server may stall for good, so
// nothing ever waits for this thread without a bound: its end waits for what is queued until a
// deadline, and a job still running then is left to finish alone, holding what it holds (a job
// keeps whatever it uses alive itself). One thread and a kept order mean a stream is never
// made before the one it replaces is gone.
class SoundWorker {
  public:
    using Clock = std::chrono::steady_clock;
    // How long the end waits for the jobs still queued, unless EndBy says otherwise.
    static constexpr std::chrono::seconds kEndWithin{5};

    // `atEnd` runs on the thread as its last act, to free what libraries keep per thread.
    explicit SoundWorker(std::function<void()> atEnd = {});
    ~SoundWorker();
    SoundWorker(const SoundWorker&) = delete;
    SoundWorker& operator=(const SoundWorker&) = delete;

    // Runs `job` once every job posted before it has run, and not before `notBefore`: a job
    // that waits for its time lets later ones run first.
    void Post(std::function<void()> job, Clock::time_point notBefore = {});
    // Post, for a job to keep and call later: once the worker is ending it does nothing.
    using Poster = std::function<void(std::function<void()> job, Clock::time_point notBefore)>;
    Poster Posting() const;
    // Until every job due by now has run; false when `by` came first.
    bool Drain(Clock::time_point by);
    // The end is to be over by `by`: the queue's jobs not run by then are dropped.
    void EndBy(Clock::time_point by);

  private:
    struct State;
    std::shared_ptr<State> state_;
};
