/*
 * Checks storage that holds a separate value and object for each thread. A manager hands out slot
 * numbers and keeps a record per thread; CThreadLocalStorage wraps one slot of a manager. The
 * tests store from the main thread and from a WorkerThread, then read back from both. They rely on
 * run using the same thread again at the next call and returning after the lambda is done, since
 * results are read right after it. LifeProbe counts destructions, which shows when a stored
 * reference was released.
 */
#include "vora/core/CThreadLocalStorage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>

#include "support/LifeProbe.h"
#include "support/WorkerThread.h"
#include "vora/core/errors.h"
#include "vora/system/IThreadManager.h"

namespace vora {
namespace {

using test::LifeProbe;
using test::WorkerThread;

// A manager of the test's own, so slot numbers start at 0 and nothing carries over from another
// test.
P<CThreadLocalStorageManager> newManager() {
    return newObject<CThreadLocalStorageManager>();
}

std::uint64_t currentThreadId() {
    return static_cast<std::uint64_t>(IThreadManager::get()->getCurrentThreadId());
}

TEST(ThreadLocalStorage, EachThreadSeesOnlyItsOwnValueAndObject) {
    const P<CThreadLocalStorageManager> manager = newManager();
    const P<CThreadLocalStorage> slot = newObject<CThreadLocalStorage>(manager);
    std::atomic<int> destroyed{0};
    const P<IBase> mine = newObject<LifeProbe>(destroyed);
    slot->setValue(41);
    slot->setObject(mine.get());

    WorkerThread worker;
    worker.run([&] {
        EXPECT_EQ(slot->getValue(), 0);
        EXPECT_EQ(slot->getObject(), nullptr);
        slot->setValue(7);
        // The temporary pointer goes at the end of this statement, which leaves the slot's
        // reference as the sole one.
        slot->setObject(newObject<LifeProbe>(destroyed).get());
        EXPECT_EQ(slot->getValue(), 7);
    });
    EXPECT_EQ(slot->getValue(), 41);
    EXPECT_EQ(slot->getObject(), mine.get());
    // The worker's value has to survive between two runs as well as the main thread's reads in
    // between.
    worker.run([&] { EXPECT_EQ(slot->getValue(), 7); });
}

TEST(ThreadLocalStorage, StoringTakesAReferenceAndReleasesTheOldObject) {
    // The manager is passed as a temporary, so the slot itself must keep it alive for the calls
    // below.
    const P<CThreadLocalStorage> slot = newObject<CThreadLocalStorage>(newManager());
    std::atomic<int> destroyed{0};
    slot->setObject(newObject<LifeProbe>(destroyed).get());
    EXPECT_EQ(destroyed, 0);  // the slot's reference alone keeps it
    slot->setObject(newObject<LifeProbe>(destroyed).get());
    EXPECT_EQ(destroyed, 1);
    slot->setObject(nullptr);
    EXPECT_EQ(destroyed, 2);
}

TEST(ThreadLocalStorage, AStoreBeyondTheRecordGrowsItWithEmptyEntries) {
    const P<CThreadLocalStorageManager> manager = newManager();
    ASSERT_EQ(manager->allocSlot(), 0);
    ASSERT_EQ(manager->allocSlot(), 1);
    manager->setValue(1, 11);  // the record now has two entries
    for (int slot = 2; slot <= 5; ++slot) ASSERT_EQ(manager->allocSlot(), slot);
    // Allocating slots 2 to 5 stored nothing, so this store takes the record from two entries to
    // six. Entries 2 to 4 were never written and must read as empty, while entry 1 keeps its 11.
    manager->setValue(5, 55);
    for (int slot = 2; slot <= 4; ++slot) {
        EXPECT_EQ(manager->getValue(slot), 0) << slot;
        EXPECT_EQ(manager->getObject(slot), nullptr) << slot;
    }
    EXPECT_EQ(manager->getValue(1), 11);
    EXPECT_EQ(manager->getValue(5), 55);
}

TEST(ThreadLocalStorage, FreedNumbersComeBackOnlyFromTheTop) {
    const struct {
        std::initializer_list<int> freed;
        int nextSlot;
    } cases[] = {
        {{1, 2}, 1},               // freeing the top slot also drops the freed slot below it
        {{2, 1}, 1},    {{0}, 3},  // a freed number below the top is not handed out again
        {{0, 1, 2}, 0},            // down to nothing
        {{2}, 2},
    };
    for (const auto& [freed, nextSlot] : cases) {
        const P<CThreadLocalStorageManager> manager = newManager();
        for (int slot = 0; slot < 3; ++slot) manager->allocSlot();
        // The order of freeing counts. With {1, 2}, slot 1 goes while 2 is still on top, and
        // freeing 2 then drops both; with {2, 1}, the top slot goes twice. Either way slot 0
        // remains and the next number is 1.
        for (const int slot : freed) manager->freeSlot(slot);
        EXPECT_EQ(manager->allocSlot(), nextSlot) << "after freeing " << freed.size() << " slots";
    }
}

TEST(ThreadLocalStorage, ANumberThatIsNoSlotIsRefused) {
    const P<CThreadLocalStorageManager> manager = newManager();
    manager->allocSlot();
    EXPECT_THROW(manager->setValue(1, 1), CInvalidArgError);
    EXPECT_THROW(manager->setObject(-1, nullptr), CInvalidArgError);
    // Reading is more lenient than storing: an unallocated slot gives 0 instead of an exception.
    EXPECT_EQ(manager->getValue(1), 0);
}

TEST(ThreadLocalStorage, ReleasingTheCallingThreadReleasesItsObjectsAndStartsAnew) {
    const P<CThreadLocalStorageManager> manager = newManager();
    const int first = manager->allocSlot();
    const int second = manager->allocSlot();
    std::atomic<int> destroyed{0};
    WorkerThread worker;
    worker.run([&] {
        manager->setObject(first, newObject<LifeProbe>(destroyed).get());
        manager->setValue(second, 5);
        // The constant stands for whichever thread makes the call, here the worker. The record
        // held the probe's last reference, so the probe is destroyed before the next line.
        manager->releaseThread(CThreadLocalStorageManager::callingThread);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(manager->getObject(first), nullptr);
        EXPECT_EQ(manager->getValue(second), 0);
        // A store after the release starts a new record. The other slot must still read 0, not the
        // 5 it held before.
        manager->setValue(first, 9);
        EXPECT_EQ(manager->getValue(first), 9);
        EXPECT_EQ(manager->getValue(second), 0);
    });
}

TEST(ThreadLocalStorage, ReleasingAnotherThreadLeavesItAUsableEmptyRecord) {
    const P<CThreadLocalStorageManager> manager = newManager();
    const int slot = manager->allocSlot();
    std::atomic<int> destroyed{0};
    std::uint64_t workerId = 0;
    WorkerThread worker;
    worker.run([&] {
        workerId = currentThreadId();
        manager->setObject(slot, newObject<LifeProbe>(destroyed).get());
        manager->setValue(slot, 3);
    });
    manager->setValue(slot, 8);
    // Called from the main thread while the worker is idle but still alive. The worker's object
    // must go at once, without the worker's help, and its next access must find an empty record
    // rather than a dangling one.
    manager->releaseThread(workerId);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(manager->getValue(slot), 8);  // the caller's own record is untouched
    worker.run([&] {
        EXPECT_EQ(manager->getValue(slot), 0);
        EXPECT_EQ(manager->getObject(slot), nullptr);
        manager->setValue(slot, 4);
        EXPECT_EQ(manager->getValue(slot), 4);
    });
}

TEST(ThreadLocalStorage, DestroyingASlotClearsItInEveryThread) {
    const P<CThreadLocalStorageManager> manager = newManager();
    P<CThreadLocalStorage> slot = newObject<CThreadLocalStorage>(manager);
    const P<CThreadLocalStorage> neighbour = newObject<CThreadLocalStorage>(manager);
    std::atomic<int> destroyed{0};
    slot->setObject(newObject<LifeProbe>(destroyed).get());
    neighbour->setValue(6);
    WorkerThread worker;
    worker.run([&] { slot->setObject(newObject<LifeProbe>(destroyed).get()); });
    // Drops the last reference to the slot. Both probes must go, the worker's too, although the
    // worker runs nothing at this point.
    slot.reset();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(neighbour->getValue(), 6);

    // A slot that took the freed number starts empty in every thread.
    const P<CThreadLocalStorage> successor = newObject<CThreadLocalStorage>(manager);
    EXPECT_EQ(successor->getObject(), nullptr);
    worker.run([&] { EXPECT_EQ(successor->getObject(), nullptr); });
}

TEST(ThreadLocalStorage, TheManagerReleasesEveryThreadsObjectsWhenItGoes) {
    P<CThreadLocalStorageManager> manager = newManager();
    const int slot = manager->allocSlot();
    std::atomic<int> destroyed{0};
    manager->setObject(slot, newObject<LifeProbe>(destroyed).get());
    WorkerThread worker;
    worker.run([&] { manager->setObject(slot, newObject<LifeProbe>(destroyed).get()); });
    // The test holds a bare slot number and no CThreadLocalStorage, so this is the manager's last
    // reference. The worker thread still exists, yet its object must be released as well.
    manager.reset();
    EXPECT_EQ(destroyed, 2);
}

}  // namespace
}  // namespace vora
