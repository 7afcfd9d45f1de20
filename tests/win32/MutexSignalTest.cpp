/*
 * Checks the mutexes from createMutex and IMutexFactory and the signals from ISignalFactory across
 * real threads. A mutex belongs to a thread, so the tests use one WorkerThread for all steps of
 * the second owner: what it locks in one run it can unlock in a later one. The main thread checks
 * between runs what the other side sees.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/WorkerThread.h"
#include "vora/core/IMutex.h"
#include "vora/system/ISignal.h"
#include "vora/text/String.h"

namespace vora {
namespace {

using test::WorkerThread;

/// Long enough for any slow emulator; a wait that takes this long has failed.
constexpr int generousMilliseconds = 120000;

/// A name no other test process uses.
String uniqueMutexName() {
    // The process ID keeps parallel processes apart, the counter keeps names within one process
    // apart: process 4120 gets "vora-test-mutex-4120-1", then "-2". It is atomic so that threads
    // cannot draw the same number.
    static std::atomic<int> counter{0};
    const std::string name =
        "vora-test-mutex-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    return String(name.c_str());
}

TEST(CriticalSectionMutex, TryLockFromAnotherThreadAnswersAtOnce) {
    const P<IMutex> mutex = createMutex();
    mutex->lock();
    mutex->lock();  // its owner may lock it again
    WorkerThread worker;
    worker.run([&] {
        const auto start = std::chrono::steady_clock::now();
        // This kind of mutex does not wait out the time it is given: the call must fail in under
        // half of the 120000 ms, that is 60000 ms.
        EXPECT_FALSE(mutex->tryLock(generousMilliseconds));
        EXPECT_LT(std::chrono::steady_clock::now() - start,
                  std::chrono::milliseconds(generousMilliseconds / 2))
            << "the time is not used";
    });
    mutex->unlock();
    // Two locks need two unlocks, so after the first the mutex is still closed to others.
    worker.run([&] { EXPECT_FALSE(mutex->tryLock(0)) << "still held once"; });
    mutex->unlock();
    worker.run([&] {
        EXPECT_TRUE(mutex->tryLock(0));
        // Unlocked in the same run, because only the thread that took the mutex may give it back.
        mutex->unlock();
    });
}

TEST(NamedMutex, TwoObjectsOfOneNameExcludeEachOther) {
    const String name = uniqueMutexName();
    const P<IMutex> first = IMutexFactory::get().createGlobalMutex(name);
    const P<IMutex> second = IMutexFactory::get().createGlobalMutex(name);
    WorkerThread worker;
    worker.run([&] {
        first->lock();
        first->lock();  // its owner may lock it again
    });
    // Asked through the other object, so the refusal comes from the shared name and not from state
    // kept in first.
    EXPECT_FALSE(second->tryLock(0));
    worker.run([&] { first->unlock(); });
    EXPECT_FALSE(second->tryLock(0));
    worker.run([&] { first->unlock(); });
    EXPECT_TRUE(second->tryLock(generousMilliseconds));
    worker.run([&] { EXPECT_FALSE(first->tryLock(0)); });
    second->unlock();
}

TEST(NamedMutex, AMutexAbandonedByAnEndedThreadIsTakenOver) {
    const struct {
        const char* how;
        // The lambdas capture nothing and so convert to plain function pointers; lock returns
        // nothing and reports true once it gets through.
        bool (*take)(IMutex&);
    } cases[] = {
        {"tryLock", [](IMutex& m) { return m.tryLock(0); }},
        {"lock",
         [](IMutex& m) {
             m.lock();
             return true;
         }},
    };
    for (const auto& [how, take] : cases) {
        const P<IMutex> mutex = IMutexFactory::get().createGlobalMutex(uniqueMutexName());
        // Windows marks a mutex as abandoned when its owning thread ends, and reports that to the
        // next taker with a result different from the usual one. Both ways of taking must count it
        // as success.
        std::thread owner([&] { mutex->lock(); });  // ends holding the mutex
        owner.join();
        EXPECT_TRUE(take(*mutex)) << how;
        WorkerThread worker;
        // Shows that the takeover gave real ownership, not merely a true answer.
        worker.run([&] { EXPECT_FALSE(mutex->tryLock(0)) << how << " took it over"; });
        mutex->unlock();
    }
}

TEST(Signal, StaysSetUntilReset) {
    const P<ISignal> signal = ISignalFactory::get()->createSignal();
    EXPECT_FALSE(signal->isSet());
    EXPECT_FALSE(signal->wait(0));
    signal->set();
    EXPECT_TRUE(signal->isSet());
    EXPECT_TRUE(signal->wait(-1));
    EXPECT_TRUE(signal->wait(0)) << "waiting does not reset it";
    signal->reset();
    EXPECT_FALSE(signal->isSet());
}

TEST(Signal, SettingReleasesEveryWaiter) {
    const P<ISignal> signal = ISignalFactory::get()->createSignal();
    // Each waiter sets its own signal right before it waits, so the main thread sets the shared
    // one only when both have started. Should a waiter be late all the same, it still passes,
    // since the signal stays set.
    const P<ISignal> waiting[] = {ISignalFactory::get()->createSignal(),
                                  ISignalFactory::get()->createSignal()};
    std::atomic<int> released{0};
    std::thread waiters[2];
    for (int k = 0; k < 2; ++k) {
        waiters[k] = std::thread([&, k] {
            waiting[k]->set();
            if (signal->wait(generousMilliseconds)) ++released;
        });
    }
    for (const P<ISignal>& started : waiting) ASSERT_TRUE(started->wait(generousMilliseconds));
    signal->set();
    for (std::thread& waiter : waiters) waiter.join();
    // Joined before this is read, so both increments have happened.
    EXPECT_EQ(released, 2);
}

}  // namespace
}  // namespace vora
