#include "zel2/concurrency/parallelFor.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <stdexcept>

namespace Concurrency::detail {

namespace {

/// One loop: the iterations are taken one at a time by whoever runs next, so a slow thread never
/// holds up the rest.
struct Loop {
    Loop(const std::function<void(int)>& body, int first, int step, int count)
        : body(body), first(first), step(step), count(count) {}

    const std::function<void(int)>& body;
    const int first;
    const int step;
    const int count;
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorLock;
    std::exception_ptr error;

    void run() noexcept {
        for (int i = next++; i < count && !failed; i = next++) {
            try {
                body(first + i * step);
            } catch (...) {
                const std::lock_guard lock(errorLock);
                if (!error) error = std::current_exception();
                failed = true;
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
    Loop loop(body, first, step, static_cast<int>((span + step - 1) / step));

    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const int helpers = std::min<int>(loop.count, static_cast<int>(system.dwNumberOfProcessors)) - 1;
    PTP_WORK work = helpers > 0 ? CreateThreadpoolWork(runWork, &loop, nullptr) : nullptr;
    if (work)
        for (int i = 0; i < helpers; ++i) SubmitThreadpoolWork(work);
    loop.run();
    if (work) {
        // Waits for every submitted callback, also those that found nothing left to do.
        WaitForThreadpoolWorkCallbacks(work, FALSE);
        CloseThreadpoolWork(work);
    }
    if (loop.error) std::rethrow_exception(loop.error);
}

}  // namespace Concurrency::detail
