/*
 * Drives CMessageWindow and dispatchWindowMessage with live Win32 windows on the test's own
 * thread. Listeners and handlers write to a Journal local to each test, and the test compares it
 * with the expected entries, so both the set of calls and their order are checked. SendMessageW to
 * a window of the same thread runs the procedure before it returns, so the journal can be read at
 * once; posted messages need a pump or an explicit dispatch first. Tests about destruction copy
 * the HWND beforehand, because the object can no longer be asked for it.
 */
#include "vora/win32/base/CMessageWindow.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/messagePump.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/core/startup.h"
#include "vora/text/stringConv.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {
namespace {

using Journal = std::vector<std::string>;

// WM_APP starts the range Windows leaves to applications, so the system does not send this number
// itself and every entry with it stems from a test.
constexpr UINT testMessage = WM_APP + 7;

/// A journal entry: who got which message.
std::string got(const std::string& name, UINT message) {
    return name + " " + std::to_string(message);
}

/// Writes its name and each message number it gets into a journal; a hook runs inside each call.
class CJournalListener : public CObject, public virtual CMessageWindow::IMessageListener {
public:
    CJournalListener(std::string name, Journal* journal) : name_(std::move(name)), journal_(journal) {}
    void onMessage(UINT message, WPARAM, LPARAM) override {
        // Windows sends a window further messages on its own, for example while destroying it.
        // Journaling those would make the expected lists depend on the system, so just the three
        // numbers the tests use get through.
        if (message != testMessage && message != WM_SETTEXT && message != WM_GETTEXTLENGTH) return;
        journal_->push_back(got(name_, message));
        // Runs after the entry is written, so the entry stays even if the hook throws. The hook is
        // a member of this object, so whoever calls onMessage must keep the listener alive until
        // the call returns.
        if (hook) hook();
    }
    std::function<void()> hook;

private:
    std::string name_;
    // Not owned: the test's journal has to be alive whenever a message can still be journaled.
    Journal* journal_;
};

P<CJournalListener> newListener(const char* name, Journal* journal) {
    return newObject<CJournalListener>(name, journal);
}

/// Counts the destructions it is told of; it may throw to show that the others are told anyway.
class CDestructCounter : public CObject, public virtual IObjectDestructListener {
public:
    CDestructCounter(Journal* journal, std::string name, bool throws)
        : journal_(journal), name_(std::move(name)), throws_(throws) {}
    // The entry marks the moment the last reference goes, which is how a test sees when an owned
    // listener is released. The journal must therefore outlive this object.
    ~CDestructCounter() override { journal_->push_back(name_ + " gone"); }
    void onObjectDestruct(IBase* object) override {
        // The cast finds a CMessageWindow only while the object still is one, so "told" also shows
        // that the call comes before destruction has gone down to a base class.
        journal_->push_back(name_ + (dynamic_cast<CMessageWindow*>(object) ? " told" : " told of another"));
        // Thrown after the entry is written, so the journal shows the call even though it failed.
        if (throws_) throw CError("from a destruct listener", String(nullStringTag));
    }

private:
    Journal* journal_;
    std::string name_;
    bool throws_;
};

// The W form matters: asked with the other character set, Windows may answer with a handle for
// CallWindowProc in place of the address, and comparing with DefWindowProcW would mean nothing.
LONG_PTR procedureOf(HWND window) {
    return GetWindowLongPtrW(window, GWLP_WNDPROC);
}

LONG_PTR defaultProcedure() {
    return reinterpret_cast<LONG_PTR>(DefWindowProcW);
}

TEST(MessageWindow, IsAHiddenZeroSizedWindowOfItsThreadOwnedByItsParent) {
    const P<CMessageWindow> owner = newObject<CMessageWindow>(nullptr);
    const P<CMessageWindow> owned = newObject<CMessageWindow>(owner->getWindowHandle());
    const struct {
        const char* what;
        HWND window;
        HWND expectedOwner;
    } cases[] = {
        {"top-level", owner->getWindowHandle(), nullptr},
        {"owned", owned->getWindowHandle(), owner->getWindowHandle()},
    };
    for (const auto& [what, window, expectedOwner] : cases) {
        ASSERT_TRUE(IsWindow(window)) << what;
        EXPECT_FALSE(IsWindowVisible(window)) << what;
        // Masking both bits and comparing with one checks two things at once: the popup style is
        // set and the visible style is not.
        EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & (WS_POPUP | WS_VISIBLE), WS_POPUP) << what;
        RECT rect{};
        GetWindowRect(window, &rect);
        EXPECT_EQ(rect.right - rect.left, 0) << what;
        EXPECT_EQ(rect.bottom - rect.top, 0) << what;
        EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), GetCurrentThreadId()) << what;
        // GW_OWNER gives null for a child window as well as for an unowned one, so the second case
        // shows that the handle passed in became an owner and not a parent in the child sense.
        EXPECT_EQ(GetWindow(window, GW_OWNER), expectedOwner) << what;
    }
}

TEST(MessageWindow, TheClassNamesTheDefaultProcedureAndALiveWindowRunsOurs) {
    Journal journal;
    const P<CMessageWindow> first = newObject<CMessageWindow>(nullptr);
    const P<CMessageWindow> second = newObject<CMessageWindow>(nullptr);

    const WideText className(messageWindowClassName);
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    // Looks the class up under the executable's module, so it is found only if it was registered
    // for that module. cbSize has to be filled in before the call.
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), className, &info));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(info.lpfnWndProc), defaultProcedure());

    // One class, registered once, serves both windows, and each runs the library's procedure.
    const P<CJournalListener> a = newListener("a", &journal);
    const P<CJournalListener> b = newListener("b", &journal);
    first->addListener(a.get());
    second->addListener(b.get());
    for (const P<CMessageWindow>& window : {first, second}) {
        // The class itself names DefWindowProcW, so a different address here shows that the
        // procedure was set on each window separately.
        EXPECT_NE(procedureOf(window->getWindowHandle()), defaultProcedure());
        EXPECT_NE(GetWindowLongPtrW(window->getWindowHandle(), GWLP_USERDATA), 0);
        SendMessageW(window->getWindowHandle(), testMessage, 0, 0);
    }
    EXPECT_EQ(journal, (Journal{got("a", testMessage), got("b", testMessage)}));
}

TEST(MessageWindow, HandlersOldestFirstThenListenersNewestFirstThenTheDefaultProcedure) {
    Journal journal;
    const P<CMessageWindow> window = newObject<CMessageWindow>(nullptr);
    for (const char* name : {"h1", "h2"}) {
        // The name is captured by value because the loop variable changes; the journal is captured
        // by reference because the handler writes to it long after this loop.
        window->addHandler([&journal, name](UINT message, WPARAM, LPARAM) {
            if (message == WM_SETTEXT || message == WM_GETTEXTLENGTH) journal.push_back(got(name, message));
        });
    }
    const P<CJournalListener> first = newListener("l1", &journal);
    const P<CJournalListener> second = newListener("l2", &journal);
    window->addListener(first.get());
    window->addListener(second.get());

    // The default procedure keeps the text, so its results show that it ran after the listeners.
    const HWND handle = window->getWindowHandle();
    // TRUE and the length 3 of "abc" are the default procedure's answers. Handlers and listeners
    // return nothing, so they cannot supply a result of their own.
    EXPECT_EQ(SendMessageW(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"abc")), TRUE);
    EXPECT_EQ(SendMessageW(handle, WM_GETTEXTLENGTH, 0, 0), 3);
    Journal expected;
    // WM_SETTEXT is 12 and WM_GETTEXTLENGTH is 14, so the list reads h1 12, h2 12, l2 12, l1 12
    // and then the same four names with 14.
    for (const UINT message : {WM_SETTEXT, WM_GETTEXTLENGTH}) {
        for (const char* name : {"h1", "h2", "l2", "l1"}) expected.push_back(got(name, message));
    }
    EXPECT_EQ(journal, expected);
}

TEST(MessageWindow, RemovingListenersAndHandlers) {
    Journal journal;
    const P<CMessageWindow> window = newObject<CMessageWindow>(nullptr);
    const P<CJournalListener> kept = newListener("kept", &journal);
    const P<CJournalListener> removed = newListener("removed", &journal);
    const P<CJournalListener> stranger = newListener("stranger", &journal);
    window->addListener(kept.get());
    window->addListener(removed.get());
    // addHandler returns a value that names this registration; removeHandler needs it, since two
    // function objects cannot be compared.
    const auto handler = window->addHandler([&](UINT message, WPARAM, LPARAM) {
        if (message == testMessage) journal.push_back("handler");
    });

    EXPECT_FALSE(window->removeListener(stranger.get()));
    EXPECT_TRUE(window->removeListener(removed.get()));
    // Removing the same listener twice is no error; the second call just answers false, as it does
    // for one that was never added.
    EXPECT_FALSE(window->removeListener(removed.get()));
    EXPECT_TRUE(window->removeHandler(handler));
    EXPECT_FALSE(window->removeHandler(handler));
    SendMessageW(window->getWindowHandle(), testMessage, 0, 0);
    EXPECT_EQ(journal, (Journal{got("kept", testMessage)}));
    // An empty function is refused when it is added, not when the first message tries to call it.
    EXPECT_THROW(window->addHandler(nullptr), CInvalidArgError);
}

TEST(MessageWindow, AListenerMayRemoveItselfAndOthersAndDropItsLastReferenceDuringAMessage) {
    Journal journal;
    const P<CMessageWindow> window = newObject<CMessageWindow>(nullptr);
    const P<CJournalListener> first = newListener("first", &journal);
    const P<CJournalListener> second = newListener("second", &journal);
    P<CJournalListener> third = newListener("third", &journal);
    window->addListener(first.get());
    window->addListener(second.get());
    window->addListener(third.get());
    CJournalListener* self = third.get();
    // Being the newest, third is called first. It removes second, whose turn in this same round
    // has not come yet, so removal has to take effect within a running dispatch.
    third->hook = [&] {
        window->removeListener(self);
        window->removeListener(second.get());
        // The window gave up its reference with the removal above and this drops the test's own,
        // while the hook stored in that very object is still running.
        third.reset();  // only the dispatch keeps it alive now
    };

    SendMessageW(window->getWindowHandle(), testMessage, 0, 0);
    SendMessageW(window->getWindowHandle(), testMessage, 0, 0);
    // The first message reaches third and then first, skipping second; the second message finds
    // only first.
    EXPECT_EQ(journal,
              (Journal{got("third", testMessage), got("first", testMessage), got("first", testMessage)}));
}

TEST(MessageWindow, AMessagePostedBeforeDestructionNeverReachesTheObject) {
    Journal journal;
    P<CMessageWindow> window = newObject<CMessageWindow>(nullptr);
    const P<CJournalListener> listener = newListener("l", &journal);
    window->addListener(listener.get());
    ASSERT_TRUE(window->postMessage(testMessage, 0, 0));
    window.reset();
    // Dispatches whatever is still queued, so a message that outlived the window would show up in
    // the journal.
    test::pumpPendingMessages();
    EXPECT_TRUE(journal.empty());
}

TEST(MessageWindow, DestructListenersAreToldNewestFirstAndOwnedOnesReleased) {
    Journal journal;
    P<CMessageWindow> window = newObject<CMessageWindow>(nullptr);
    const HWND handle = window->getWindowHandle();
    const P<CDestructCounter> frail = newObject<CDestructCounter>(&journal, "frail", false);
    window->addDestructListener(frail.get(), false);
    // The temporary reference ends with this statement, so with true the window must hold one of
    // its own. The listener throws when told, ahead of the older frail.
    window->addDestructListener(newObject<CDestructCounter>(&journal, "owned", true).get(), true);
    const P<CDestructCounter> removed = newObject<CDestructCounter>(&journal, "removed", false);
    window->addDestructListener(removed.get(), false);
    EXPECT_TRUE(window->removeDestructListener(removed.get()));

    window.reset();
    // The owned listener threw, and the frail one was told all the same.
    EXPECT_EQ(journal, (Journal{"owned told", "frail told", "owned gone"}));
    EXPECT_FALSE(IsWindow(handle));
}

TEST(MessageWindow, AListenerMayDropTheWindowsLastReferenceWhileItHandlesAMessage) {
    Journal journal;
    P<CMessageWindow> window = newObject<CMessageWindow>(nullptr);
    const HWND handle = window->getWindowHandle();
    const P<CJournalListener> listener = newListener("l", &journal);
    window->addListener(listener.get());
    // Empties the last reference from inside the window's own procedure, so the object must
    // survive until the dispatch has finished with it.
    listener->hook = [&] { window.reset(); };
    SendMessageW(handle, testMessage, 0, 0);
    EXPECT_EQ(journal, (Journal{got("l", testMessage)}));
    EXPECT_FALSE(IsWindow(handle)) << "gone once the message was handled";
}

TEST(MessageWindow, ReleasedOnAnotherThreadItHandsTheWindowBackAndItsThreadDestroysIt) {
    Journal journal;
    P<CMessageWindow> window = newObject<CMessageWindow>(nullptr);
    const HWND handle = window->getWindowHandle();
    const P<CJournalListener> listener = newListener("l", &journal);
    window->addListener(listener.get());
    // Moving leaves this thread without a reference, so the reset in the new thread is the last
    // release. The lambda is mutable because it changes its captured pointer, and join makes sure
    // the release is over before the checks.
    std::thread([moved = std::move(window)]() mutable { moved.reset(); }).join();

    ASSERT_TRUE(IsWindow(handle)) << "only its own thread can destroy it";
    // With the default procedure back and the user data cleared, a message that still arrives
    // cannot lead to the object that is gone.
    EXPECT_EQ(procedureOf(handle), defaultProcedure());
    EXPECT_EQ(GetWindowLongPtrW(handle, GWLP_USERDATA), 0);
    SendMessageW(handle, testMessage, 0, 0);
    EXPECT_TRUE(journal.empty());
    // The window is destroyed by work waiting in this thread's queue, so it vanishes only once
    // messages are pumped.
    EXPECT_TRUE(test::pumpMessagesUntil([&] { return !IsWindow(handle); }));
}

TEST(MessageWindow, WhatAListenerThrowsPassesOutOfTheLibrarysDispatchOnly) {
    const P<CMessageWindow> window = newObject<CMessageWindow>(nullptr);
    Journal journal;
    const P<CJournalListener> listener = newListener("l", &journal);
    window->addListener(listener.get());
    const char* text = "sent";
    // Captures text by reference, so changing it later changes what is thrown and tells the two
    // exceptions apart.
    listener->hook = [&] { throw CError(text, String(nullStringTag)); };
    const auto dispatchPosted = [&] {
        EXPECT_TRUE(window->postMessage(testMessage, 0, 0));
        MSG message;
        // The filter takes testMessage alone, leaving other queued messages where they are. Going
        // through dispatchWindowMessage, not DispatchMessageW, is what lets the exception reach
        // the caller.
        EXPECT_TRUE(PeekMessageW(&message, window->getWindowHandle(), testMessage, testMessage, PM_REMOVE));
        dispatchWindowMessage(message);
    };

    // Windows' own callers of the procedure see no exception; what they leave kept is dropped.
    EXPECT_EQ(SendMessageW(window->getWindowHandle(), testMessage, 0, 0), 0);
    text = "posted";
    try {
        dispatchPosted();
        ADD_FAILURE() << "nothing thrown";
    } catch (const CError& error) {
        // "sent" here would mean that the exception from the earlier SendMessageW had been kept
        // and thrown by the wrong dispatch.
        EXPECT_EQ(test::toUtf8(error.getDescription()), "posted");
    }
    listener->hook = nullptr;
    // With no hook nothing new is thrown, so this shows that an exception already passed on is not
    // thrown a second time.
    EXPECT_NO_THROW(dispatchPosted());
    // One sent and two posted messages, each journaled before its hook could throw.
    EXPECT_EQ(journal.size(), 3u);
}

}  // namespace
}  // namespace vora::win32
