/*
 * Helpers for system error texts, Windows version tests and file times. The version tests come in
 * pairs: one takes a version record, the other reads the running system's and passes it on. File
 * times count from 1601, the library's from 1900, and the conversions shift between the two.
 */
#include "vora/win32/base/win32Support.h"

#include "vora/text/stringConv.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {
namespace {

/// 100-nanosecond intervals from 1601-01-01 to 1900-01-01: 109,207 days.
constexpr std::uint64_t fileTimeAt1900 = 94354848000000000ull;

OSVERSIONINFOW runningVersion() {
    OSVERSIONINFOW version{};
    // GetVersionExW fails unless the size is set first; the record then stays zero, which does not
    // count as NT.
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExW(&version);
    return version;
}

bool isAtLeast(const OSVERSIONINFOW& version, int major, int minor) {
    // A -1 means that no version of this line will do. Otherwise 5.0 is met by 5.1 and 6.0 but not
    // by 4.10.
    if (major == -1 || minor == -1) return false;
    const auto wantedMajor = static_cast<DWORD>(major);
    return version.dwMajorVersion > wantedMajor ||
           (version.dwMajorVersion == wantedMajor && version.dwMinorVersion >= static_cast<DWORD>(minor));
}

std::int64_t sinceFileTime1900(const FILETIME* time) {
    const std::uint64_t value = static_cast<std::uint64_t>(time->dwHighDateTime) << 32 | time->dwLowDateTime;
    // The unsigned difference wraps for times before 1900, and the cast makes it negative.
    return static_cast<std::int64_t>(value - fileTimeAt1900);
}

}  // namespace

String getErrorText(std::uint32_t code) {
    // FormatMessageW allocates the buffer, and the owner frees it with LocalFree on every return.
    UniqueResource<wchar_t*, LocalFree> owner;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
                                        code, 0, reinterpret_cast<wchar_t*>(owner.put()), 0, nullptr);
    const wchar_t* const buffer = owner.get();
    if (length == 0 || !buffer) return String();
    int keep = static_cast<int>(length);
    // System messages end in a line break, which would split a text they are put into: "Access is
    // denied." comes with 19 characters and keeps 17.
    if (keep >= 2 && buffer[keep - 2] == L'\r' && buffer[keep - 1] == L'\n') {
        keep -= 2;
    } else if (buffer[keep - 1] == L'\n') {
        keep -= 1;
    }
    return stringFromWChar(buffer, keep);
}

bool isOSVersionAtLeast(const OSVERSIONINFOW& version, int ntMajor, int ntMinor, int w9xMajor, int w9xMinor) {
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT ? isAtLeast(version, ntMajor, ntMinor)
                                                         : isAtLeast(version, w9xMajor, w9xMinor);
}

bool isOSVersionAtLeast(int ntMajor, int ntMinor, int w9xMajor, int w9xMinor) {
    return isOSVersionAtLeast(runningVersion(), ntMajor, ntMinor, w9xMajor, w9xMinor);
}

// Unlike isOSVersionAtLeast, a higher major version does not pass: 5.1 is met by 5.2 but not by
// 6.0.
bool isOSMajorVersionWithMinorAtLeast(const OSVERSIONINFOW& version, int major, int minor) {
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT && major != -1 &&
           version.dwMajorVersion == static_cast<DWORD>(major) && isAtLeast(version, major, minor);
}

bool isOSMajorVersionWithMinorAtLeast(int major, int minor) {
    return isOSMajorVersionWithMinorAtLeast(runningVersion(), major, minor);
}

bool isWindowsNT() {
    return runningVersion().dwPlatformId == VER_PLATFORM_WIN32_NT;
}

// The division cuts toward zero, so 19 intervals after 1900 give 1 microsecond.
std::int64_t fileTimeToMicroseconds(const FILETIME* time) {
    return sinceFileTime1900(time) / 10;
}

std::int64_t fileTimeToMilliseconds(const FILETIME* time) {
    return sinceFileTime1900(time) / 10000;
}

void microsecondsToFileTime(std::int64_t micros, FILETIME* time) {
    // The offset is added in microseconds before scaling to 100-nanosecond intervals: 1 gives
    // 94354848000000010. Negative input wraps in the cast and the sum wraps it back.
    const std::uint64_t value = (static_cast<std::uint64_t>(micros) + fileTimeAt1900 / 10) * 10;
    time->dwLowDateTime = static_cast<DWORD>(value);
    time->dwHighDateTime = static_cast<DWORD>(value >> 32);
}

}  // namespace vora::win32
