#include "zel2/concurrency/parallelFor.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

TEST(ParallelFor, CallsEachIndexOnce) {
    const struct {
        int first;
        int last;
        int step;
    } cases[] = {{0, 1000, 1}, {5, 17, 3}, {-10, 10, 7}, {3, 3, 1}, {4, 2, 1}};
    for (const auto& [first, last, step] : cases) {
        std::vector<std::atomic<int>> calls(64 + 2000);
        Concurrency::parallel_for(first, last, step,
                                  [&](int i) { ++calls[static_cast<std::size_t>(i + 32)]; });
        for (int i = -32; i < 2000; ++i) {
            const bool expected = i >= first && i < last && (i - first) % step == 0;
            ASSERT_EQ(calls[static_cast<std::size_t>(i + 32)].load(), expected ? 1 : 0)
                << first << " " << last << " " << i;
        }
    }
}

TEST(ParallelFor, UsesOtherThreadsAndWaitsForThem) {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const bool helpersWanted = system.dwNumberOfProcessors > 1;
    const DWORD caller = GetCurrentThreadId();
    std::mutex lock;
    std::set<DWORD> threads;
    std::atomic<int> running{0};
    std::atomic<bool> helped{false};
    bool callerWaited = false;  // the caller's own
    Concurrency::parallel_for(0, 64, [&](int) {
        ++running;
        Sleep(2);
        if (GetCurrentThreadId() != caller) {
            helped = true;
        } else if (helpersWanted && !callerWaited) {
            // However late a busy machine starts the pool's threads, the caller leaves them work;
            // a loop that never uses them goes on after a minute.
            callerWaited = true;
            for (int waits = 0; !helped && waits < 6000; ++waits) Sleep(10);
        }
        {
            const std::lock_guard guard(lock);
            threads.insert(GetCurrentThreadId());
        }
        --running;
    });
    EXPECT_EQ(running.load(), 0);  // nothing of the loop runs after it returned
    if (helpersWanted) {
        EXPECT_GT(threads.size(), 1u);
    }
}

TEST(ParallelFor, PassesTheFirstExceptionOn) {
    std::atomic<int> calls{0};
    EXPECT_THROW(Concurrency::parallel_for(0, 100,
                                           [&](int i) {
                                               ++calls;
                                               if (i == 10) throw std::runtime_error("ten");
                                           }),
                 std::runtime_error);
    EXPECT_THROW(Concurrency::parallel_for(0, 1, 0, [](int) {}), std::invalid_argument);
}

}  // namespace
