#include "zel2/concurrency/parallelFor.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <stdexcept>

namespace Concurrency::detail {

namespace {

/// One loop: whoever runs next takes the next run of grain iterations, so a slow thread holds up
/// little, and neighbouring iterations (which often touch neighbouring memory) stay on one thread.
struct Loop {
    Loop(const std::function<void(int)>& body, int first, int step, long long count, long long grain)
        : body(body), first(first), step(step), count(count), grain(grain) {}

    const std::function<void(int)>& body;
    const int first;
    const int step;
    const long long count;
    const long long grain;
    std::atomic<long long> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorLock;
    std::exception_ptr error;

    void run() noexcept {
        for (long long start = next.fetch_add(grain); start < count && !failed;
             start = next.fetch_add(grain)) {
            const long long end = std::min(count, start + grain);
            for (long long i = start; i < end && !failed; ++i) {
                try {
                    body(static_cast<int>(first + i * step));
                } catch (...) {
                    const std::lock_guard lock(errorLock);
                    if (!error) error = std::current_exception();
                    failed = true;
                }
            }
        }
    }
};

void CALLBACK runWork(PTP_CALLBACK_INSTANCE, void* loop, PTP_WORK) {
    static_cast<Loop*>(loop)->run();
}

}  // namespace

void runParallel(int first, int last, int step, const std::function<void(int)>& body) {
    if (step < 1) throw std::invalid_argument("parallel_for: the step must be at least 1");
    if (last <= first) return;
    const long long span = static_cast<long long>(last) - first;
    const long long count = (span + step - 1) / step;
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const long long threads = std::max<long long>(1, system.dwNumberOfProcessors);
    // A few runs a thread, and no more than 64 iterations in one.
    Loop loop(body, first, step, count, std::clamp<long long>(count / (threads * 4), 1, 64));
    const int extraThreads = static_cast<int>(std::min(count, threads)) - 1;
    PTP_WORK work = extraThreads > 0 ? CreateThreadpoolWork(runWork, &loop, nullptr) : nullptr;
    if (work)
        for (int i = 0; i < extraThreads; ++i) SubmitThreadpoolWork(work);
    loop.run();
    if (work) {
        // Waits for every submitted callback, also those that found nothing left to do.
        WaitForThreadpoolWorkCallbacks(work, FALSE);
        CloseThreadpoolWork(work);
    }
    if (loop.error) std::rethrow_exception(loop.error);
}

}  // namespace Concurrency::detail
