#include "vora/win32/threading/CThreadManager.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "support/WorkerThread.h"
#include "vora/system/IThreadManager.h"
#include "vora/system/platform.h"

namespace vora::win32 {
namespace {

TEST(ThreadManager, TheMainThreadIsTheProcesssFirstThread) {
    IThreadManager& manager = *IThreadManager::get();
    // GoogleTest runs the tests on the thread that started the program.
    EXPECT_TRUE(manager.isMainThread());
    test::WorkerThread worker;
    worker.run([&] { EXPECT_FALSE(manager.isMainThread()); });
    EXPECT_TRUE(manager.isMainThread()) << "the id found first is kept";
}

TEST(ThreadManager, ThreadIdsAreTheWindowsIdsWidened) {
    IThreadManager& manager = *IThreadManager::get();
    const auto check = [&] {
        const std::int64_t id = manager.getCurrentThreadId();
        EXPECT_EQ(static_cast<std::uint64_t>(id) >> 32, 0u);
        EXPECT_EQ(id, static_cast<std::int64_t>(GetCurrentThreadId()));
    };
    check();
    test::WorkerThread worker;
    worker.run(check);
}

TEST(ThreadManager, PausesReturnAfterTheirTime) {
    IThreadManager& manager = *IThreadManager::get();
    manager.yield(true);
    manager.yield(false);
    manager.sleep(0);
    const auto start = std::chrono::steady_clock::now();
    manager.sleep(30);
    // The clock's tick may round the sleep down a little, never by half.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15));
}

TEST(ThreadManager, FindMainThreadPicksTheOldestThreadOfTheProcess) {
    constexpr std::uint32_t self = 100;
    constexpr std::uint32_t other = 200;
    const struct {
        const char* what;
        std::vector<SnapshotThread> threads;
        std::uint32_t found;
    } cases[] = {
        {"oldest wins", {{1, self, 50}, {2, self, 20}, {3, self, 30}}, 2},
        {"other processes are skipped", {{1, other, 5}, {2, self, 20}, {3, other, 1}}, 2},
        {"unknown times are skipped", {{1, self, 0}, {2, self, 20}}, 2},
        {"a tie goes to the first listed", {{4, self, 20}, {2, self, 20}}, 4},
        {"the largest time still counts", {{6, self, ~std::uint64_t{0} - 1}}, 6},
        {"none qualifies", {{1, other, 5}, {2, self, 0}}, 0},
        {"empty snapshot", {}, 0},
    };
    for (const auto& [what, threads, found] : cases) EXPECT_EQ(findMainThread(threads, self), found) << what;
}

TEST(ThreadManager, CodePageBytesBecomeUnicodeUnits) {
    // Wine's ANSI code page is 1252.
    const struct {
        int byte, unit;
    } cases[] = {{0x00, 0x00}, {0x41, 0x41}, {0x7F, 0x7F}, {0xE9, 0xE9}, {0x80, 0x20AC}};
    for (const auto& [byte, unit] : cases) EXPECT_EQ(codePageCharToUnicode(byte), unit) << byte;
}

}  // namespace
}  // namespace vora::win32
