/*
 * Implements a signal as a Windows event that stays set until reset is called. While it is set,
 * every wait returns at once, and a successful wait does not clear it.
 */
#include "vora/win32/base/CSignalImpl.h"

#include <windows.h>

#include <algorithm>

#include "vora/text/String.h"
#include "vora/win32/base/win32Error.h"

namespace vora::win32 {

namespace {

constexpr BOOL manualReset = TRUE;
constexpr BOOL notSet = FALSE;
/// The longest finite time of one wait; INFINITE itself is the next value.
constexpr std::int64_t longestWait = INFINITE - 1;

}  // namespace

CSignalImpl::CSignalImpl() : event_(CreateEventW(nullptr, manualReset, notSet, nullptr)) {
    if (!event_) throwWin32Error(GetLastError(), "Error creating event (%ERRORDESC%).", nullptr);
}

void CSignalImpl::set() {
    SetEvent(event_.get());
}

void CSignalImpl::reset() {
    ResetEvent(event_.get());
}

// A negative time waits without limit. Longer times are capped before the cast, since 4294967296
// would otherwise become 0 and not wait at all. False means the time ran out or the wait failed.
bool CSignalImpl::wait(std::int64_t milliseconds) {
    const DWORD time = milliseconds < 0 ? INFINITE : static_cast<DWORD>(std::min(milliseconds, longestWait));
    return WaitForSingleObject(event_.get(), time) == WAIT_OBJECT_0;
}

}  // namespace vora::win32
