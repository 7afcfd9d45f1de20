/*
 * Tests how a CWindowTimer turns the WM_TIMER messages of its window into listener calls.
 * CTickJournal listeners write their names into a Journal shared within a test, and a
 * CTimerMessageCounter shows whether timer messages reach the window's message listeners as well.
 * The first test waits for real ticks; the later ones that need a tick set quietInterval and post
 * or send WM_TIMER themselves, so the number of ticks is exact. Posted and timed ticks arrive
 * while the test pumps messages, sent ones at once.
 */
#include "vora/win32/base/CWindowTimer.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/messagePump.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"

namespace vora::win32 {
namespace {

using Journal = std::vector<std::string>;

/// Long enough that no real tick comes while a test runs.
constexpr int quietInterval = 100000000;

class CTickJournal : public CObject, public virtual CWindowTimer::ITimerListener {
public:
    CTickJournal(std::string name, Journal* journal) : name_(std::move(name)), journal_(journal) {}
    void onTimer(CWindowTimer* timer) override {
        journal_->push_back(name_);
        timers.push_back(timer);
        // Runs last, so the tick is already recorded when the hook removes this listener or drops
        // the timer.
        if (hook) hook();
    }
    std::function<void()> hook;
    // Plain pointers that hold no reference: compare them, but do not follow them once the timer
    // may be gone.
    std::vector<CWindowTimer*> timers;

private:
    std::string name_;
    // Not owned. The tests declare the journal before the listeners, so it outlives them.
    Journal* journal_;
};

/// Counts the timer messages that reach the message window's own listeners.
class CTimerMessageCounter : public CObject, public virtual CMessageWindow::IMessageListener {
public:
    void onMessage(UINT message, WPARAM, LPARAM) override {
        if (message == WM_TIMER) ++count;
    }
    int count = 0;
};

TEST(WindowTimer, TicksCallTheListenersNewestFirstAndNotTheMessageListeners) {
    Journal journal;
    const P<CWindowTimer> timer = newObject<CWindowTimer>(nullptr, 10);
    std::vector<P<CTickJournal>> listeners;
    for (const char* name : {"first", "second", "third"}) {
        listeners.push_back(newObject<CTickJournal>(name, &journal));
        timer->addListener(listeners.back().get());
    }
    const P<CTimerMessageCounter> messages = newObject<CTimerMessageCounter>();
    timer->addListener(messages.get());
    timer->start();
    ASSERT_TRUE(timer->isRunning());

    // The 10 ms timer may tick again before the pump returns, so the wait is for at least three
    // entries and just the first three are compared.
    ASSERT_TRUE(test::pumpMessagesUntil([&] { return journal.size() >= 3; }));
    EXPECT_EQ(Journal(journal.begin(), journal.begin() + 3), (Journal{"third", "second", "first"}));
    EXPECT_EQ(listeners[0]->timers.front(), timer.get());
    EXPECT_EQ(messages->count, 0);
}

TEST(WindowTimer, QueuedTicksCollapseIntoOne) {
    Journal journal;
    const P<CWindowTimer> timer = newObject<CWindowTimer>(nullptr, quietInterval);
    const P<CTickJournal> listener = newObject<CTickJournal>("tick", &journal);
    timer->addListener(listener.get());
    timer->start();
    // Posted messages pile up in the queue, unlike those of a system timer, which are made when
    // the queue is otherwise empty. Five are waiting here, and handling one has to use up the
    // other four.
    for (int k = 0; k < 5; ++k) PostMessageW(timer->getWindowHandle(), WM_TIMER, CWindowTimer::timerId, 0);
    test::pumpPendingMessages();
    EXPECT_EQ(journal.size(), 1u);
}

TEST(WindowTimer, OnlyTheRunningTimersOwnTickCallsListenersAndEveryTimerMessageAnswers0) {
    const struct {
        const char* what;
        bool running;
        WPARAM id;
        std::size_t calls;
    } cases[] = {
        {"own tick", true, CWindowTimer::timerId, 1},
        {"another id", true, CWindowTimer::timerId + 1, 0},
        {"after stop", false, CWindowTimer::timerId, 0},
    };
    for (const auto& [what, running, id, calls] : cases) {
        Journal journal;
        const P<CWindowTimer> timer = newObject<CWindowTimer>(nullptr, quietInterval);
        const P<CTickJournal> listener = newObject<CTickJournal>("tick", &journal);
        const P<CTimerMessageCounter> messages = newObject<CTimerMessageCounter>();
        timer->addListener(listener.get());
        timer->addListener(messages.get());
        timer->start();
        // Stopping leaves the window in place, so a late timer message can still arrive, as one
        // already queued would.
        if (!running) timer->stop();
        // The window belongs to this thread, so SendMessageW runs the window procedure directly:
        // the answer and the journal are complete when it returns.
        EXPECT_EQ(SendMessageW(timer->getWindowHandle(), WM_TIMER, id, 0), 0) << what;
        EXPECT_EQ(journal.size(), calls) << what;
        EXPECT_EQ(messages->count, 0) << what;
    }
}

TEST(WindowTimer, IntervalsAreCheckedAndChangeNoState) {
    // Any other exception type passes through and fails the test, so a true result means the right
    // type with the right text.
    const auto refused = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const CInvalidArgError& error) {
            return test::toUtf8(error.getArgument()) == "window timer intervals have to be >=0";
        }
        return false;
    };
    EXPECT_TRUE(refused([] { newObject<CWindowTimer>(nullptr, -1); }));

    // The constructor takes 0 and leaves a stopped timer whose interval can be set later, whereas
    // setInterval refuses 0.
    const P<CWindowTimer> timer = newObject<CWindowTimer>(nullptr, 0);
    EXPECT_EQ(timer->getInterval(), 0);
    EXPECT_FALSE(timer->isRunning());
    EXPECT_TRUE(refused([&] { timer->setInterval(0); }));
    EXPECT_TRUE(refused([&] { timer->setInterval(-5); }));

    timer->setInterval(quietInterval);
    EXPECT_EQ(timer->getInterval(), quietInterval);
    EXPECT_FALSE(timer->isRunning()) << "a stopped timer stays stopped";
    timer->start();
    timer->setInterval(quietInterval / 2);
    EXPECT_TRUE(timer->isRunning());
    EXPECT_EQ(timer->getInterval(), quietInterval / 2);
    timer->start();
    EXPECT_TRUE(timer->isRunning()) << "starting again restarts";
    timer->stop();
    EXPECT_FALSE(timer->isRunning());
}

TEST(WindowTimer, AListenerMayRemoveItselfStopTheTimerAndDropItsLastReferenceDuringATick) {
    Journal journal;
    P<CWindowTimer> timer = newObject<CWindowTimer>(nullptr, quietInterval);
    // Read now, because the hook below empties the timer pointer before the window is looked at
    // again.
    const HWND handle = timer->getWindowHandle();
    const P<CTickJournal> first = newObject<CTickJournal>("first", &journal);
    const P<CTickJournal> second = newObject<CTickJournal>("second", &journal);
    timer->addListener(first.get());
    timer->addListener(second.get());
    second->hook = [&] {
        timer->removeListener(second.get());
        timer->stop();
        timer.reset();  // only the tick keeps it alive now
    };
    timer->start();
    SendMessageW(handle, WM_TIMER, CWindowTimer::timerId, 0);
    // The newest listener runs first. Its removal, the stop and the lost reference must not keep
    // the same tick from reaching the older listener.
    EXPECT_EQ(journal, (Journal{"second", "first"}));
    // The window goes with the timer, whose last reference ends with the tick.
    EXPECT_FALSE(IsWindow(handle));
}

}  // namespace
}  // namespace vora::win32
