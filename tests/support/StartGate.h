#pragma once

#include <windows.h>

#include "vora/win32/base/win32Toolkit.h"

namespace zel2::test {

/// Holds threads until open() lets them all go at once; any thread may wait or open. A manual-reset
/// event rather than std::barrier or std::latch: this compiler's C++ run time waits on those through
/// a condition variable shared by every waiting address, and a wake-up can be missed there, which
/// leaves one thread waiting for good.
class StartGate {
public:
    StartGate() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

    /// Returns once the gate is open, at once when it is already.
    void wait() const { WaitForSingleObject(event_.get(), INFINITE); }
    void open() { SetEvent(event_.get()); }

private:
    vora::win32::UniqueHandle event_;
};

}  // namespace zel2::test
