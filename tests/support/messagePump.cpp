/*
 * Drains the calling thread's message queue, once or until a condition holds, and can run a second
 * thread that posts WM_QUIT when a time limit passes first.
 */
#include "support/messagePump.h"

#include <windows.h>

#include "vora/win32/base/CMessageWindow.h"

namespace vora::test {

namespace {

/// How long a wait for messages lasts before done() is asked again.
constexpr DWORD recheckMilliseconds = 20;

}  // namespace

int pumpPendingMessages() {
    int count = 0;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ++count;
        TranslateMessage(&message);
        win32::dispatchWindowMessage(message);
    }
    return count;
}

bool pumpMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        pumpPendingMessages();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Wakes early on new input; the short timeout is what notices a condition set by another
        // thread without a message.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, recheckMilliseconds, QS_ALLINPUT);
    }
}

MessageWatchdog::MessageWatchdog(std::chrono::milliseconds limit)
    : threadId_(GetCurrentThreadId()), thread_([this, limit] {
          std::unique_lock lock(mutex_);
          if (stopping_.wait_for(lock, limit, [this] { return stopped_; })) return;
          // Set before the post, so the flag is already true when the quit message arrives.
          fired_ = true;
          PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
      }) {}

MessageWatchdog::~MessageWatchdog() {
    {
        const std::lock_guard lock(mutex_);
        // Written under the mutex, so the waiting thread cannot miss it between testing and
        // sleeping.
        stopped_ = true;
    }
    stopping_.notify_all();
    thread_.join();
}

}  // namespace vora::test
