// The worker thread: one job at a time, outside the lock.
#include "SerialWorker.h"

#include <utility>

namespace quelvara::sound {

SerialWorker::SerialWorker(std::function<void()> atEnd)
    : m_atEnd(std::move(atEnd)), m_worker([this] { Run(); }) {}

SerialWorker::~SerialWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_worker.join();
}

void SerialWorker::Post(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void SerialWorker::Drain() {
    std::unique_lock lock(m_mutex);
    m_drained.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void SerialWorker::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty()) break;  // stopping, and nothing left to run
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();
        job();
        job = nullptr;  // what the job held goes now, still outside the lock
        lock.lock();
        m_busy = false;
        if (m_jobs.empty()) m_drained.notify_all();
    }
    lock.unlock();
    if (m_atEnd) m_atEnd();
}

}  // namespace quelvara::sound
