#pragma once

#include "vora/core/IMutex.h"
#include "vora/core/P.h"

// The few platform functions that the portable library calls directly. The Windows layer defines
// them; everything else of the platform is reached through services from the registry.
namespace vora::win32 {

/// Makes a new mutex factory; the shared one and the registry's private one come from here.
P<IMutexFactory>& createMutexFactory(P<IMutexFactory>& factory);

/// Sleeps one millisecond.
void sleepOneMillisecond();

/// One byte of the system's ANSI code page as one UTF-16 unit; 0 when it does not convert.
int codePageCharToUnicode(int byte);

/// Writes a terminated wide text to the debugger.
void outputDebugString(const wchar_t* text);

/// The first step of releasing the library's objects at unload: from then on no message reaches an
/// object of a message window, and window procedures under way on other threads (a timer's tick on
/// the thread that pumps the library's windows) are waited for, for a few seconds at most, so that
/// none of them is left running the library's code once it is gone.
void closeMessageWindows() noexcept;

}  // namespace vora::win32
