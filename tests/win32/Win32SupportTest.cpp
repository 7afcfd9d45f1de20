/*
 * Tests the helpers that convert between FILETIME and counts from 1900-01-01, compare Windows
 * versions and fetch the text of an error code. The FILETIME tests go both ways and include values
 * at which the 64-bit arithmetic wraps. The version functions are tested with records built here
 * and then against the system the test runs on. The error text is compared with what
 * FormatMessageW gives directly.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "support/textSupport.h"
#include "vora/win32/base/win32Support.h"

namespace vora::win32 {
namespace {

// The 109'207 days from 1601-01-01 to 1900-01-01 in intervals of 100 nanoseconds, the unit of
// FILETIME.
constexpr std::uint64_t fileTimeAt1900 = 94354848000000000ull;

FILETIME fileTime(std::uint64_t value) {
    // The low half comes first in FILETIME; the cast to DWORD keeps just the lower 32 bits.
    return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

std::uint64_t valueOf(const FILETIME& time) {
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    return static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

TEST(Win32Support, ConvertsFileTimesToTheLibrarysClock) {
    const struct {
        std::int64_t fromStart;  // 100-nanosecond intervals after 1900-01-01
        std::int64_t micros;
        std::int64_t millis;
    } cases[] = {
        {0, 0, 0},
        {15, 1, 0},
        {-15, -1, 0},  // toward zero, not down
        {-10'000, -1'000, -1},
        {-9'999, -999, 0},
        {123'456'789'012'345, 12'345'678'901'234, 12'345'678'901},
        {-static_cast<std::int64_t>(fileTimeAt1900), -static_cast<std::int64_t>(fileTimeAt1900 / 10),
         -static_cast<std::int64_t>(fileTimeAt1900 / 10'000)},  // 1601-01-01
    };
    for (const auto& c : cases) {
        // A negative distance also works in unsigned arithmetic: the sum wraps round to the value
        // that lies that far before 1900.
        const FILETIME time = fileTime(fileTimeAt1900 + static_cast<std::uint64_t>(c.fromStart));
        EXPECT_EQ(fileTimeToMicroseconds(&time), c.micros) << c.fromStart;
        // Both divisions drop the remainder toward zero: -9'999 intervals are -999 microseconds
        // and 0 milliseconds, while -10'000 are a full -1 millisecond.
        EXPECT_EQ(fileTimeToMilliseconds(&time), c.millis) << c.fromStart;
    }
    // Every FILETIME has a count: the difference wraps in 64 bits and is then read as signed.
    const struct {
        std::uint64_t value;
        std::int64_t micros;
        std::int64_t millis;
    } extremes[] = {
        {0, -9'435'484'800'000'000, -9'435'484'800'000},
        {~std::uint64_t{0}, -9'435'484'800'000'000, -9'435'484'800'000},
        {std::uint64_t{1} << 63, 912'901'718'885'477'580, 912'901'718'885'477},
        {fileTimeAt1900 + (std::uint64_t{1} << 63) - 1, 922'337'203'685'477'580, 922'337'203'685'477},
        {fileTimeAt1900 + (std::uint64_t{1} << 63), -922'337'203'685'477'580, -922'337'203'685'477},
    };
    for (const auto& c : extremes) {
        // The largest FILETIME has the same counts as 0: its difference wraps to one interval less
        // than that of 0, and the division drops that one. The last two rows are neighbours on
        // either side of the signed limit, so the count jumps from the largest value to the
        // smallest.
        const FILETIME time = fileTime(c.value);
        EXPECT_EQ(fileTimeToMicroseconds(&time), c.micros) << c.value;
        EXPECT_EQ(fileTimeToMilliseconds(&time), c.millis) << c.value;
    }
}

TEST(Win32Support, ConvertsCountsBackToFileTimes) {
    for (const std::int64_t micros :
         {std::int64_t{0}, std::int64_t{-1}, std::int64_t{1}, std::int64_t{3'913'054'200'123'456},
          std::int64_t{-9'435'484'800'000'000}}) {
        FILETIME time{};
        microsecondsToFileTime(micros, &time);
        EXPECT_EQ(valueOf(time), fileTimeAt1900 + static_cast<std::uint64_t>(micros) * 10) << micros;
        // Nothing is lost on the way back, as a microsecond is ten FILETIME intervals. The lowest
        // count in the list gives a FILETIME of 0.
        EXPECT_EQ(fileTimeToMicroseconds(&time), micros);
    }
    // At the ends of the range the sum and the product wrap.
    for (const std::int64_t micros :
         {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
          std::numeric_limits<std::int64_t>::max() - 943'548'480'000'000}) {
        FILETIME time{};
        microsecondsToFileTime(micros, &time);
        // Only the FILETIME is compared: the product has lost its upper bits, so converting it
        // back need not give the count again.
        EXPECT_EQ(valueOf(time), (static_cast<std::uint64_t>(micros) + fileTimeAt1900 / 10) * 10) << micros;
    }
}

OSVERSIONINFOW version(DWORD platform, DWORD major, DWORD minor) {
    OSVERSIONINFOW info{};
    // Windows expects this size to be set before a version record is filled; the fields not set
    // here stay zero.
    info.dwOSVersionInfoSize = sizeof info;
    info.dwPlatformId = platform;
    info.dwMajorVersion = major;
    info.dwMinorVersion = minor;
    return info;
}

TEST(Win32Support, TestsVersionRecords) {
    const OSVERSIONINFOW windows7 = version(VER_PLATFORM_WIN32_NT, 6, 1);
    const OSVERSIONINFOW windowsXP = version(VER_PLATFORM_WIN32_NT, 5, 1);
    const OSVERSIONINFOW windows98 = version(VER_PLATFORM_WIN32_WINDOWS, 4, 10);
    const struct {
        const char* name;
        const OSVERSIONINFOW* running;
        // The first pair applies to NT systems and the second to 9x; the pair for the other family
        // is ignored. Compared unsigned, -1 is the largest number, so no version reaches it. In
        // the same way 6.1 fails against a minor of -2, which a signed comparison would let pass.
        int ntMajor, ntMinor, w9xMajor, w9xMinor;
        bool expected;
    } cases[] = {
        {"7 is Vista or later", &windows7, 6, 0, -1, -1, true},
        {"7 is 7 or later", &windows7, 6, 1, -1, -1, true},
        {"7 is not 8", &windows7, 6, 2, -1, -1, false},
        {"a higher major wins over the minor", &windows7, 5, 2, -1, -1, true},
        {"never on NT", &windows7, -1, -1, 4, 10, false},
        {"minors compare unsigned", &windows7, 6, -2, 4, 10, false},
        {"XP is not Vista", &windowsXP, 6, 0, -1, -1, false},
        {"98 reads the second pair", &windows98, 5, 0, 4, 10, true},
        {"98 is not ME", &windows98, 5, 0, 4, 90, false},
        {"never on 9x", &windows98, 6, 0, -1, -1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isOSVersionAtLeast(*c.running, c.ntMajor, c.ntMinor, c.w9xMajor, c.w9xMinor), c.expected)
            << c.name;
    }

    const struct {
        const char* name;
        OSVERSIONINFOW running;
        // The major has to be equal and only the minor may be higher, so Vista's 6.0 does not pass
        // for 5.1. The system also has to be NT, even when both numbers match.
        int major, minor;
        bool expected;
    } families[] = {
        {"XP", version(VER_PLATFORM_WIN32_NT, 5, 1), 5, 1, true},
        {"Server 2003", version(VER_PLATFORM_WIN32_NT, 5, 2), 5, 1, true},
        {"2000", version(VER_PLATFORM_WIN32_NT, 5, 0), 5, 1, false},
        {"Vista: the major must match", version(VER_PLATFORM_WIN32_NT, 6, 0), 5, 1, false},
        {"only NT", version(VER_PLATFORM_WIN32_WINDOWS, 4, 10), 4, 10, false},
        {"-1 never", version(VER_PLATFORM_WIN32_NT, 5, 1), 5, -1, false},
    };
    for (const auto& c : families)
        EXPECT_EQ(isOSMajorVersionWithMinorAtLeast(c.running, c.major, c.minor), c.expected) << c.name;
}

TEST(Win32Support, TestsTheRunningVersion) {
    OSVERSIONINFOW running{};
    running.dwOSVersionInfoSize = sizeof running;
    ASSERT_TRUE(GetVersionExW(&running));
    EXPECT_EQ(isWindowsNT(), running.dwPlatformId == VER_PLATFORM_WIN32_NT);
    const int major = static_cast<int>(running.dwMajorVersion);
    const int minor = static_cast<int>(running.dwMinorVersion);
    // The same numbers go into both pairs, so the result does not depend on the family of the
    // running system. One minor higher must fail.
    EXPECT_TRUE(isOSVersionAtLeast(major, minor, major, minor));
    EXPECT_FALSE(isOSVersionAtLeast(major, minor + 1, major, minor + 1));
    EXPECT_EQ(isOSMajorVersionWithMinorAtLeast(major, minor), isWindowsNT());
}

TEST(Win32Support, GivesTheSystemsErrorTextWithoutItsLineBreak) {
    wchar_t* raw = nullptr;
    // With ALLOCATE_BUFFER the function stores the address of its own buffer, so it gets the
    // address of raw, cast to the type of a plain buffer. The caller has to release it with
    // LocalFree, which is why the text is copied first.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
                                        ERROR_ACCESS_DENIED, 0, reinterpret_cast<wchar_t*>(&raw), 0, nullptr);
    ASSERT_GT(length, 0u);
    std::wstring expected(raw, length);
    LocalFree(raw);
    // Makes sure that there is a line break to remove; without one, the comparison would not show
    // that getErrorText strips it.
    ASSERT_EQ(expected.substr(expected.size() - 1), L"\n");
    expected.erase(expected.size() - (expected.ends_with(L"\r\n") ? 2 : 1));

    const String text = getErrorText(ERROR_ACCESS_DENIED);
    // ASSERT, because the loop below reads expected at each index of text and needs the lengths to
    // be equal.
    ASSERT_EQ(text->getLength(), static_cast<int>(expected.size()));
    for (int k = 0; k < text->getLength(); ++k)
        EXPECT_EQ(text->charAt(k), static_cast<CodePoint>(expected[static_cast<std::size_t>(k)])) << k;

    // A code for which the system has no message gives an empty string and not an error.
    EXPECT_TRUE(getErrorText(0x2000FFFF)->isEmpty()) << test::toUtf8(getErrorText(0x2000FFFF));
}

}  // namespace
}  // namespace vora::win32
