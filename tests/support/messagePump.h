#pragma once

#include <chrono>
#include <functional>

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

}  // namespace vora::test
