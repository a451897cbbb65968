// The worker: a queue of jobs ordered by when they are due, run outside its lock.
#include "SoundWorker.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

struct SoundWorker::State {
    std::mutex mutex;
    std::condition_variable changed;
    // By when each is due, then by the order posted.
    std::map<std::pair<Clock::time_point, std::uint64_t>, std::function<void()>> jobs;
    std::uint64_t posted = 0;
    bool busy = false;
    bool stopping = false;
    bool ended = false;
    Clock::time_point endBy = Clock::time_point::max();

    void Post(std::function<void()> job, Clock::time_point notBefore) {
        {
            std::lock_guard lock(mutex);
            if (stopping) return;
            jobs.emplace(std::make_pair(notBefore, posted++), std::move(job));
        }
        changed.notify_all();
    }

    // Locked: no job runs, and none queued is due yet.
    bool Idle() const {
        return !busy && (jobs.empty() || jobs.begin()->first.first > Clock::now());
    }

    void Run(const std::function<void()>& atEnd) {
        std::unique_lock lock(mutex);
        while (!stopping || (!jobs.empty() && Clock::now() < endBy)) {
            if (jobs.empty()) {
                changed.wait(lock);
                continue;
            }
            const auto first = jobs.begin();
            if (!stopping && first->first.first > Clock::now()) {
                changed.wait_until(lock, first->first.first);
                continue;
            }
            std::function<void()> job = std::move(first->second);
            jobs.erase(first);
            busy = true;
            lock.unlock();
            job();
            job = nullptr;  // what the job held goes now, still outside the lock
            lock.lock();
            busy = false;
            changed.notify_all();
        }
        jobs.clear();
        lock.unlock();
        if (atEnd) atEnd();
        lock.lock();
        ended = true;
        changed.notify_all();
    }
};

SoundWorker::SoundWorker(std::function<void()> atEnd) : state_(std::make_shared<State>()) {
    std::thread([state = state_, atEnd = std::move(atEnd)] { state->Run(atEnd); }).detach();
}

SoundWorker::~SoundWorker() {
    std::unique_lock lock(state_->mutex);
    state_->stopping = true;
    state_->endBy = std::min(state_->endBy, Clock::now() + kEndWithin);
    state_->changed.notify_all();
    // The thread is never joined: one still waiting on a server after this is left to it.
    state_->changed.wait_until(lock, state_->endBy, [this] { return state_->ended; });
}

void SoundWorker::Post(std::function<void()> job, Clock::time_point notBefore) {
    state_->Post(std::move(job), notBefore);
}

SoundWorker::Poster SoundWorker::Posting() const {
    return [state = state_](std::function<void()> job, Clock::time_point notBefore) {
        state->Post(std::move(job), notBefore);
    };
}

bool SoundWorker::Drain(Clock::time_point by) {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_until(lock, by, [this] { return state_->Idle(); });
}

void SoundWorker::EndBy(Clock::time_point by) {
    std::lock_guard lock(state_->mutex);
    state_->endBy = std::min(state_->endBy, by);
}
