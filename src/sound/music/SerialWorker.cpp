// The worker thread: one job at a time, outside the lock.
#include "SerialWorker.h"

#include <utility>

SerialWorker::SerialWorker(std::function<void()> atEnd)
    : atEnd_(std::move(atEnd)), worker_([this] { Run(); }) {}

SerialWorker::~SerialWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void SerialWorker::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void SerialWorker::Drain() {
    std::unique_lock lock(mutex_);
    drained_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

bool SerialWorker::Drain(std::chrono::milliseconds within) {
    std::unique_lock lock(mutex_);
    return drained_.wait_for(lock, within, [this] { return jobs_.empty() && !busy_; });
}

void SerialWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) break;  // stopping, and nothing left to run
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        job();
        job = nullptr;  // what the job held goes now, still outside the lock
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) drained_.notify_all();
    }
    lock.unlock();
    if (atEnd_) atEnd_();
}
