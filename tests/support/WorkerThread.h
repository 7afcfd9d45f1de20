#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace vora::test {

/// A real second thread that runs one step at a time on request, so a test can interleave what two
/// threads do. run() returns when the step is done and passes on what it threw.
class WorkerThread {
public:
    /// How long a step may take before the test is given up as hung; generous for slow emulators.
    static constexpr std::chrono::seconds stepLimit{120};

    WorkerThread() : thread_([this] { loop(); }) {}
    ~WorkerThread() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void run(std::function<void()> step) {
        std::unique_lock lock(mutex_);
        step_ = std::move(step);
        failure_ = nullptr;
        changed_.notify_all();
        if (!changed_.wait_for(lock, stepLimit, [this] { return !step_; })) {
            std::fputs("WorkerThread: a step did not finish in time\n", stderr);
            std::abort();
        }
        if (failure_) std::rethrow_exception(failure_);
    }

    std::thread::id id() const { return thread_.get_id(); }

private:
    void loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stopping_ || step_; });
            if (!step_) return;
            lock.unlock();
            std::exception_ptr failure;
            try {
                step_();
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            failure_ = failure;
            step_ = nullptr;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> step_;
    std::exception_ptr failure_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vora::test
