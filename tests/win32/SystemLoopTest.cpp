#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/WorkerThread.h"
#include "support/messagePump.h"
#include "vora/core/errors.h"
#include "vora/system/IThread.h"
#include "vora/win32/system/CSystem.h"

namespace vora::win32 {
namespace {

using Journal = std::vector<std::string>;

constexpr UINT probeMessage = WM_APP + 3;
/// A worker period that puts the next tick far beyond any test.
constexpr int quietPeriod = 100000000;

class CAction : public CObject, public virtual IAction {
public:
    explicit CAction(std::function<void()> body) : body_(std::move(body)) {}
    void run() override { body_(); }

private:
    std::function<void()> body_;
};

class CIdleListener : public CObject, public virtual IWorkLoopListener {
public:
    explicit CIdleListener(std::function<void()> body) : body_(std::move(body)) {}
    void onIdle() override { body_(); }

private:
    std::function<void()> body_;
};

class CWorker : public CObject, public virtual IWorker {
public:
    CWorker(int interval, std::function<void()> body) : interval_(interval), body_(std::move(body)) {}
    void run() override { body_(); }
    int getInterval() override { return interval_; }
    void attachManager(IWorkerManager*) override {}
    bool detachManager(IWorkerManager*) override { return true; }

private:
    int interval_;
    std::function<void()> body_;
};

class CMessageHandler : public CObject, public virtual IWin32SystemMessageHandler {
public:
    explicit CMessageHandler(UINT taken) : taken_(taken) {}
    bool handleMessage(MSG* message) override { return message->message == taken_; }

private:
    UINT taken_;
};

/// Writes the messages of its window into a journal; other threads may send to it.
class CProbe : public CObject, public virtual CMessageWindow::IMessageListener {
public:
    explicit CProbe(Journal* journal) : journal_(journal), window_(newObject<CMessageWindow>(nullptr)) {
        window_->addListener(this);
    }
    ~CProbe() override { window_->removeListener(this); }
    void onMessage(UINT message, WPARAM, LPARAM) override {
        if (message == probeMessage) journal_->push_back("probe");
    }
    void post() { window_->postMessage(probeMessage, 0, 0); }
    /// Returns once this window's thread has taken the message, which it does only inside a call
    /// that waits for or peeks at messages.
    void sendFromAnotherThread() {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(window_->getWindowHandle(), WM_NULL, 0, 0, SMTO_NORMAL,
                            static_cast<UINT>(test::generousLimit.count()), &result);
    }

private:
    Journal* journal_;
    P<CMessageWindow> window_;
};

P<IAction> action(std::function<void()> body) {
    return newObject<CAction>(std::move(body));
}

/// A service whose timer does not tick while a test runs. Tests that count messages empty the queue
/// after making their windows.
P<CSystem> quietSystem() {
    const P<CSystem> system = newObject<CSystem>();
    system->addOwnedWorker(newObject<CWorker>(quietPeriod, [] {}).get());
    system->workerChanged(nullptr);
    // A tick of the first period may be queued already when making the service took a while (a
    // busy machine); it goes now, so that the test meets only the messages it makes itself.
    test::pumpPendingMessages();
    return system;
}

TEST(SystemLoop, TheTickPeriodFollowsTheWorkersCommonInterval) {
    const struct {
        int interval, period;
    } cases[] = {{0, 100}, {1, 20}, {5, 20}, {19, 20}, {20, 20}, {40, 40}, {quietPeriod, quietPeriod}};
    for (const auto& [interval, period] : cases) EXPECT_EQ(timerPeriodFor(interval), period) << interval;
}

TEST(SystemLoop, AQuitRequestFromAnotherThreadWakesALoopThatWaitsForMessages) {
    Journal journal;
    const P<CSystem> system = quietSystem();
    CProbe probe(&journal);
    const test::MessageWatchdog watchdog;
    std::thread other([&] {
        probe.sendFromAnotherThread();
        system->requestQuit();
    });
    system->runLoop();
    other.join();
    EXPECT_FALSE(watchdog.fired());
    EXPECT_TRUE(system->isQuitRequested());
}

TEST(SystemLoop, AQuitMessageEndsTheLoopForGood) {
    const P<CSystem> system = quietSystem();
    const test::MessageWatchdog watchdog;
    PostQuitMessage(0);
    system->runLoop();
    EXPECT_TRUE(system->isQuitRequested());
    system->runLoop();
    EXPECT_FALSE(watchdog.fired()) << "the second loop returns at once";
}

TEST(SystemLoop, CallbacksAndWorkLoopListenersAreToldEachTimeTheQueueRunsEmpty) {
    Journal journal;
    const P<CSystem> system = quietSystem();
    CProbe probe(&journal);
    system->getLoopCallbacks().add(BoundCall([&] { journal.push_back("callback"); }));
    CIdleListener* firstSelf = nullptr;
    P<CIdleListener> first = newObject<CIdleListener>([&] {
        journal.push_back("first");
        probe.post();
        system->removeWorkLoopListener(firstSelf);  // the service's reference was the last one
    });
    firstSelf = first.get();
    system->addOwnedWorkLoopListener(first.get());
    first.reset();
    const P<CIdleListener> second = newObject<CIdleListener>([&] {
        journal.push_back("second");
        if (std::count(journal.begin(), journal.end(), "probe") > 0) system->requestQuit();
    });
    system->addWorkLoopListener(second.get());
    test::pumpPendingMessages();

    const test::MessageWatchdog watchdog;
    system->runLoop();
    EXPECT_FALSE(watchdog.fired());
    // Other messages of the thread may add idle passes between the first and the probe's.
    ASSERT_GE(journal.size(), 6u);
    EXPECT_EQ(Journal(journal.begin(), journal.begin() + 3), (Journal{"callback", "first", "second"}));
    EXPECT_EQ(Journal(journal.end() - 4, journal.end()), (Journal{"second", "probe", "callback", "second"}));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "first"), 1);
}

TEST(SystemLoop, AnActionQueuedFromAnotherThreadRunsOnTheLoopsThreadAtTheNextTick) {
    const P<CSystem> system = newObject<CSystem>();
    DWORD ranOn = 0;
    std::thread other([&] {
        system->queueAction(action([&] {
                                ranOn = GetCurrentThreadId();
                                system->requestQuit();
                            }).get());
    });
    other.join();
    const test::MessageWatchdog watchdog;
    system->runLoop();
    EXPECT_FALSE(watchdog.fired());
    EXPECT_EQ(ranOn, GetCurrentThreadId());
}

TEST(SystemLoop, AStepRunsTheWorkersThenTheActionsAndWhatTheyQueueThenTheCallbacks) {
    Journal journal;
    const P<CSystem> system = quietSystem();
    system->getLoopCallbacks().add(BoundCall([&] { journal.push_back("callback"); }));
    const P<CWorker> older = newObject<CWorker>(0, [&] { journal.push_back("older worker"); });
    const P<CWorker> newer = newObject<CWorker>(0, [&] { journal.push_back("newer worker"); });
    system->addWorker(older.get());
    system->addWorker(newer.get());
    const P<IAction> second = action([&] { journal.push_back("second action"); });
    system->queueAction(action([&] {
                            journal.push_back("first action");
                            system->queueAction(second.get());
                        }).get());

    system->run();
    system->run();
    EXPECT_EQ(journal, (Journal{"newer worker", "older worker", "first action", "second action", "callback",
                                "newer worker", "older worker"}))
        << "a step that did nothing but run workers calls no callback";
    system->removeWorker(older.get());
    system->removeWorker(newer.get());
}

TEST(SystemLoop, AWorkerMayRemoveItselfAndAnotherDuringAStep) {
    Journal journal;
    const P<CSystem> system = quietSystem();
    const P<CWorker> older = newObject<CWorker>(0, [&] { journal.push_back("older"); });
    system->addWorker(older.get());
    CWorker* self = nullptr;
    P<CWorker> newer = newObject<CWorker>(0, [&] {
        journal.push_back("newer");
        system->removeWorker(older.get());
        system->removeWorker(self);
    });
    self = newer.get();
    system->addOwnedWorker(newer.get());
    newer.reset();  // the service's reference is the only one now
    system->run();
    system->run();
    EXPECT_EQ(journal, (Journal{"newer"}));
}

/// Waits on the calling thread, not pumping, until done() holds; false when the limit passed first.
bool waitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + test::generousLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        Sleep(5);
    }
    return true;
}

TEST(SystemLoop, AWorkerSlowerThanTheTickKeepsTheStackFlatAndTheQuitHeard) {
    // Each run outlasts the period, so a tick is always due when the step pumps the messages.
    const struct {
        int interval;  // of the worker: 0 gives the idle tick of 100 ms
        DWORD workMilliseconds;
        int runsBeforeQuit;
    } cases[] = {{0, 150, 6}, {20, 30, 20}};
    // Steps nested one in another grow the stack by a few KB each; steps side by side do not.
    constexpr std::uintptr_t stackSpreadLimit = 4096;
    // Runs slow only so far, so that a loop whose steps nested unwinds at last and the test ends.
    constexpr int slowRunsAfterQuit = 10;
    for (const auto& [interval, workMilliseconds, runsBeforeQuit] : cases) {
        const P<CSystem> system = newObject<CSystem>();
        std::atomic<int> runs{0};
        std::uintptr_t lowest = UINTPTR_MAX;
        std::uintptr_t highest = 0;
        const P<CWorker> worker = newObject<CWorker>(
            interval, [&, workMilliseconds = workMilliseconds, runsBeforeQuit = runsBeforeQuit] {
                const char here = 0;
                const auto at = reinterpret_cast<std::uintptr_t>(&here);
                lowest = std::min(lowest, at);
                highest = std::max(highest, at);
                if (++runs <= runsBeforeQuit + slowRunsAfterQuit) Sleep(workMilliseconds);
            });
        system->addWorker(worker.get());
        system->workerChanged(worker.get());
        int runsAtQuit = 0;
        std::thread other([&, runsBeforeQuit = runsBeforeQuit] {
            waitUntil([&] { return runs >= runsBeforeQuit; });
            system->requestQuit();
            runsAtQuit = runs;
        });
        const test::MessageWatchdog watchdog;
        system->runLoop();
        other.join();
        EXPECT_FALSE(watchdog.fired()) << workMilliseconds;
        EXPECT_GE(runsAtQuit, runsBeforeQuit) << workMilliseconds;
        // A step under way when quit came may run the worker once more; no step starts after it.
        EXPECT_LE(runs - runsAtQuit, 1) << workMilliseconds << " ms: steps went on after the quit request";
        EXPECT_LT(highest - lowest, stackSpreadLimit) << workMilliseconds << " ms: the stack grew";
        system->removeWorker(worker.get());
    }
}

TEST(SystemLoop, AStepCalledInsideAStepOfTheSameServiceDoesNothing) {
    Journal journal;
    const P<CSystem> system = quietSystem();
    bool inside = false;
    const P<CWorker> worker = newObject<CWorker>(0, [&] {
        journal.push_back(inside ? "worker inside a step" : "worker");
        if (inside) return;
        inside = true;
        system->run();
        inside = false;
    });
    system->addWorker(worker.get());
    system->queueAction(action([&] { journal.push_back("action"); }).get());
    system->run();
    EXPECT_EQ(journal, (Journal{"worker", "action"})) << "the step under way runs the action";
    system->removeWorker(worker.get());
}

TEST(SystemLoop, ReportsOfAnUnchangedPeriodFasterThanTheTickHoldOffNoTick) {
    const P<CSystem> system = newObject<CSystem>();
    constexpr int wantedRuns = 3;
    std::atomic<int> runs{0};
    const P<CWorker> worker = newObject<CWorker>(0, [&] { ++runs; });  // the idle tick of 100 ms
    system->addWorker(worker.get());
    system->workerChanged(worker.get());
    std::thread reporter([&] {
        // Far beyond the 300 ms that three ticks take; reached only when the reports hold off the ticks.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (runs < wantedRuns && std::chrono::steady_clock::now() < limit) {
            system->workerChanged(worker.get());
            Sleep(5);
        }
        system->requestQuit();
    });
    const test::MessageWatchdog watchdog;
    system->runLoop();
    reporter.join();
    EXPECT_FALSE(watchdog.fired());
    EXPECT_GE(runs, wantedRuns);
    system->removeWorker(worker.get());
}

TEST(SystemLoop, WhatAnActionThrowsPassesOutOfTheStepAndTheLoopWithTheLockLetGo) {
    const P<CSystem> system = newObject<CSystem>();
    const auto failing = [] { return action([] { throw CError("from an action", String(nullStringTag)); }); };
    system->queueAction(failing().get());
    EXPECT_THROW(system->run(), CError);

    // Run by a tick, the action throws inside the timer's window procedure.
    system->queueAction(failing().get());
    const test::MessageWatchdog watchdog;
    EXPECT_THROW(system->runLoop(), CError);
    EXPECT_FALSE(watchdog.fired());
    test::WorkerThread other;
    other.run([&] { system->setUserValue(3); });
    EXPECT_EQ(system->getUserValue(), 3);
}

TEST(SystemLoop, WithoutTheMessageWindowThereAreNoTicksAndAQuitRequestPostsNothing) {
    for (const bool enabled : {true, false}) {
        const P<CSystem> system = quietSystem();
        system->setMessageWindowEnabled(enabled);
        test::pumpPendingMessages();
        test::WorkerThread other;
        other.run([&] { system->requestQuit(); });
        EXPECT_TRUE(system->isQuitRequested());
        MSG message;
        EXPECT_EQ(
            PeekMessageW(&message, nullptr, CSystem::wakeUpMessage, CSystem::wakeUpMessage, PM_REMOVE) != 0,
            enabled)
            << enabled;
    }

    // Enabled again, the window's ticks run the step once more.
    const P<CSystem> system = newObject<CSystem>();
    system->setMessageWindowEnabled(false);
    system->setMessageWindowEnabled(true);
    bool ran = false;
    system->queueAction(action([&] { ran = true; }).get());
    EXPECT_TRUE(test::pumpMessagesUntil([&] { return ran; }));
}

TEST(SystemLoop, ProcessMessageWaitsWithoutTheLock) {
    Journal journal;
    const P<CSystem> system = quietSystem();
    CProbe probe(&journal);
    test::pumpPendingMessages();
    const test::MessageWatchdog watchdog;
    std::thread other([&] {
        probe.sendFromAnotherThread();
        system->setUserValue(5);  // needs the lock while the loop's thread waits
        probe.post();
    });
    // A message that comes first ends one wait; the probe's ends the next.
    while (journal.empty() && !watchdog.fired()) system->processMessage();
    other.join();
    EXPECT_FALSE(watchdog.fired());
    EXPECT_EQ(journal, (Journal{"probe"}));
    EXPECT_EQ(system->getUserValue(), 5);
}

TEST(SystemLoop, ProcessPendingMessagesHandlesOneWaitingMessage) {
    const struct {
        const char* what;
        std::function<void(CProbe&)> post;
        bool handler, processed, probed, quit;
    } cases[] = {
        {"empty queue", [](CProbe&) {}, false, false, false, false},
        {"one of two messages",
         [](CProbe& probe) {
             probe.post();
             probe.post();
         },
         false, true, true, false},
        {"taken by a handler", [](CProbe& probe) { probe.post(); }, true, true, false, false},
        {"quit", [](CProbe&) { PostQuitMessage(0); }, false, true, false, true},
    };
    for (const auto& [what, post, handler, processed, probed, quit] : cases) {
        Journal journal;
        const P<CSystem> system = quietSystem();
        CProbe probe(&journal);
        const P<CMessageHandler> taker = newObject<CMessageHandler>(probeMessage);
        if (handler) system->addMessageHandler(taker.get());
        test::pumpPendingMessages();
        post(probe);
        EXPECT_EQ(system->processPendingMessages(), processed) << what;
        EXPECT_EQ(journal.size(), probed ? 1u : 0u) << what;
        EXPECT_EQ(system->isQuitRequested(), quit) << what;
        test::pumpPendingMessages();
    }
}

TEST(SystemLoop, AHandlerThatTakesAWaitedQuitKeepsTheLoopGoing) {
    const struct {
        const char* what;
        bool handler, waited, quit;
    } cases[] = {
        {"waited, not taken", false, true, true},
        {"waited, taken by a handler", true, true, false},
        {"pending, taken by a handler: quit comes first", true, false, true},
    };
    for (const auto& [what, handler, waited, quit] : cases) {
        const P<CSystem> system = quietSystem();
        const P<CMessageHandler> taker = newObject<CMessageHandler>(WM_QUIT);
        if (handler) system->addMessageHandler(taker.get());
        test::pumpPendingMessages();
        PostQuitMessage(0);
        if (waited) {
            system->processMessage();
        } else {
            system->processPendingMessages();
        }
        EXPECT_EQ(system->isQuitRequested(), quit) << what;
    }
}

}  // namespace
}  // namespace vora::win32
