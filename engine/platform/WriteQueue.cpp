/*
 * Runs queued writes in order on a worker thread and keeps each outcome until the queueing thread
 * collects it. The mutex guards the queue, the outcomes and both flags, but is released while a
 * write or a callback runs. Without a worker, Queue runs the write itself and stores the outcome
 * the same way.
 */
#include "engine/platform/WriteQueue.h"

#include <cstdio>

namespace engine {

WriteQueue::WriteQueue() {
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    thread_ = std::thread([this] { Loop(); });
#endif
}

WriteQueue::~WriteQueue() {
    if (thread_.joinable()) {
        {
            // Set under the lock so the worker can't miss the wake-up between testing its
            // condition and going to sleep.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    for (const Outcome& outcome : outcomes_) {
        if (!outcome.failure) continue;
        try {
            std::rethrow_exception(outcome.failure);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "a write in the background was lost: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "a write in the background was lost\n");
        }
    }
}

std::exception_ptr WriteQueue::Run(const std::function<void()>& write) {
    try {
        write();
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

void WriteQueue::Queue(std::function<void()> write, Done done) {
    if (!thread_.joinable()) {
        std::exception_ptr failure = Run(write);
        outcomes_.push_back({std::move(done), std::move(failure)});
        return;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(write), std::move(done)});
    }
    wake_.notify_one();
}

void WriteQueue::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        // Reached with an empty queue only when stop_ is set, so writes still queued at shutdown
        // run first.
        if (queue_.empty()) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // The job has left the queue but isn't finished; without this flag a waiter would see an
        // empty queue and return early.
        busy_ = true;
        lock.unlock();
        std::exception_ptr failure = Run(job.write);
        job.write = nullptr;  // what it holds is freed here, not under the lock
        lock.lock();
        busy_ = false;
        outcomes_.push_back({std::move(job.done), std::move(failure)});
        if (queue_.empty()) idle_.notify_all();
    }
}

void WriteQueue::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

void WriteQueue::Settle() {
    std::vector<Outcome> outcomes;
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return queue_.empty() && !busy_; });
        if (outcomes_.empty()) return;
        outcomes.swap(outcomes_);
    }
    // Called on the swapped-out list with the lock released, so a callback may queue another write
    // without deadlock; its outcome waits for a later Settle.
    for (Outcome& outcome : outcomes)
        if (outcome.done) outcome.done(outcome.failure);
}

}  // namespace engine
