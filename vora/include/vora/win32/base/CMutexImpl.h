#pragma once

#include <windows.h>

#include "vora/core/CObject.h"
#include "vora/core/IMutex.h"

namespace vora::win32 {

/// An in-process mutex over a critical section: re-entrant for its owner, which must unlock it as
/// often as it locked it. Any thread may use it.
class CMutexImpl final : public CObject, public virtual IMutex {
public:
    CMutexImpl() { InitializeCriticalSection(&section_); }
    ~CMutexImpl() override { DeleteCriticalSection(&section_); }
    CMutexImpl(const CMutexImpl&) = delete;
    CMutexImpl& operator=(const CMutexImpl&) = delete;

    void lock() override { EnterCriticalSection(&section_); }
    void unlock() override { LeaveCriticalSection(&section_); }
    /// Answers at once; the time is not used.
    bool tryLock(int) override { return TryEnterCriticalSection(&section_) != 0; }

private:
    CRITICAL_SECTION section_;
};

}  // namespace vora::win32
