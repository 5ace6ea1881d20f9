#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Writes run one at a time, in the order queued, on a thread of their own, so that the thread
// that queues them (the main thread) waits for neither the work nor the disk. Each write's
// outcome is handed back on the queueing thread, at the next Settle. Where the build has no
// threads (the browser) a write runs when it is queued, and its outcome still waits for Settle.
// Queue and Settle are called from one thread.
class WriteQueue {
public:
    // Told how a write ended: nothing when it returned, else what it threw.
    using Done = std::function<void(std::exception_ptr failure)>;

    WriteQueue();
    // Runs what is still queued, then ends the thread. No one is left to tell then: a failure
    // not yet handed back is written to standard error, whether or not logging is on.
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    void Queue(std::function<void()> write, Done done);
    // Waits until every write queued so far has run, then calls their `done` here, in order.
    void Settle();
    // Waits as Settle does, but calls nothing.
    void WaitIdle();

private:
    struct Job {
        std::function<void()> write;
        Done done;
    };
    struct Outcome {
        Done done;
        std::exception_ptr failure;
    };
    static std::exception_ptr Run(const std::function<void()>& write);
    void Loop();

    std::mutex mutex_;
    std::condition_variable wake_;  // the thread: a write is queued, or stop_ is set
    std::condition_variable idle_;  // Settle: the queue ran empty
    std::deque<Job> queue_;
    std::vector<Outcome> outcomes_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace engine
