#pragma once

#include <windows.h>

#include <cstdint>

#include "vora/text/String.h"

// Free functions that the whole Windows layer shares: the text of an error code, tests of the
// running Windows version, and the conversions between FILETIME and the library's clock. None
// holds state; any thread may call them.
namespace vora::win32 {

/// The system's message text for a Windows error code, without one trailing line break; empty
/// when the system has no text for the code.
String getErrorText(std::uint32_t code);

// The version tests read GetVersionExW; the forms over a record decide for any record given.
/// On NT the first pair is the wanted version, elsewhere the second; -1 in the pair in force means
/// never on that platform.
bool isOSVersionAtLeast(int ntMajor, int ntMinor, int w9xMajor, int w9xMinor);
bool isOSVersionAtLeast(const OSVERSIONINFOW& version, int ntMajor, int ntMinor, int w9xMajor, int w9xMinor);
/// True only on NT with exactly this major version and at least this minor one; -1 gives false.
bool isOSMajorVersionWithMinorAtLeast(int major, int minor);
bool isOSMajorVersionWithMinorAtLeast(const OSVERSIONINFOW& version, int major, int minor);
bool isWindowsNT();

// FILETIME counts 100-nanosecond intervals from 1601-01-01 UTC, the library's clock counts from
// 1900-01-01 00:00 UTC. A time before 1900 gives a negative count, truncated toward zero.
std::int64_t fileTimeToMicroseconds(const FILETIME* time);
std::int64_t fileTimeToMilliseconds(const FILETIME* time);
/// 64-bit arithmetic with wrap-around; the exact inverse of fileTimeToMicroseconds.
void microsecondsToFileTime(std::int64_t micros, FILETIME* time);

}  // namespace vora::win32
