#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// Helpers for tests of windows and of the work loop, which need the calling thread to pump messages.
namespace vora::test {

/// Long enough for any slow emulator; a wait that takes this long has failed.
inline constexpr std::chrono::milliseconds generousLimit{120000};

/// Pumps the calling thread's messages until done() holds or the limit has passed, and says whether
/// done() held. It waits for messages between checks, so it returns soon after the message that
/// makes done() hold; a condition that another thread makes true is seen within a short while.
bool pumpMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = generousLimit);

/// Pumps every message now queued for the calling thread, and says how many there were.
int pumpPendingMessages();

/// Rescues the thread that makes it from a wait for messages that never ends: once the limit has
/// passed it posts WM_QUIT to that thread, which ends GetMessageW and the library's loops, and says
/// so through fired. A test that sees it fired has failed.
class MessageWatchdog {
public:
    explicit MessageWatchdog(std::chrono::milliseconds limit = generousLimit);
    ~MessageWatchdog();
    MessageWatchdog(const MessageWatchdog&) = delete;
    MessageWatchdog& operator=(const MessageWatchdog&) = delete;

    bool fired() const { return fired_; }

private:
    std::uint32_t threadId_;
    std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

}  // namespace vora::test
