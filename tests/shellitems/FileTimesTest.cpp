/*
 * Tests that file stamps come out as whole milliseconds since 1900 in UTC. Known moments are
 * written to a scratch file with setTimes and read back through a file URI, also while another
 * handle holds the file. URIs that lead to no readable file must give zeros and not an exception.
 */
#include "vora/win32/files/CFileTimes.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "scratchFolder.h"
#include "vora/uri/CURI.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {
namespace {

/// The moment in 100-nanosecond steps, and 0.9999 ms more, which the milliseconds must drop.
FILETIME fileTimeOf(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD millisecond) {
    // The zero in third place is the day of the week, which the conversion ignores.
    const SYSTEMTIME moment{year, month, 0, day, hour, minute, second, millisecond};
    FILETIME time{};
    SystemTimeToFileTime(&moment, &time);
    // The two halves are joined to 64 bits so that the addition carries from the low half into the
    // high one.
    ULARGE_INTEGER steps{{time.dwLowDateTime, time.dwHighDateTime}};
    // A millisecond has 10,000 steps, so this stops one step short of the next: 891 ms must stay
    // 891, and rounding would give 892.
    steps.QuadPart += 9999;
    return FILETIME{steps.LowPart, steps.HighPart};
}

const FILETIME lastWriteMoment = fileTimeOf(2021, 3, 4, 5, 6, 7, 891);
const FILETIME lastAccessMoment = fileTimeOf(1999, 12, 31, 23, 59, 59, 999);
/// The same moments in milliseconds since 1900-01-01 00:00 UTC, worked out apart from the code.
constexpr std::int64_t lastWriteMillis = 3823823167891;
// From 1900 to 2000 there are 36,524 days of 86,400,000 ms, together 3,155,673,600,000; the moment
// lies one millisecond before that.
constexpr std::int64_t lastAccessMillis = 3155673599999;

// Leaves the creation time alone by passing null for it. The handle shares nothing, but it closes
// on return, before the tests read the file.
void setTimes(const std::wstring& path, const FILETIME& lastAccess, const FILETIME& lastWrite) {
    const UniqueHandle file(
        CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    ASSERT_TRUE(SetFileTime(file.get(), nullptr, &lastAccess, &lastWrite));
}

TEST(FileTimes, ReadsTheStampsOfAFileInMillisecondsSince1900) {
    const test::ScratchFolder folder("times");
    const std::wstring path = folder.write(test::awkwardName + L".txt", "stamped");
    ASSERT_NO_FATAL_FAILURE(setTimes(path, lastAccessMoment, lastWriteMoment));

    const P<CFileTimes> times = newObject<CFileTimes>(test::fileURI(path).get());
    EXPECT_EQ(times->getLastWriteTimeValue(), lastWriteMillis);
    EXPECT_EQ(times->getLastAccessTimeValue(), lastAccessMillis);
    // The creation time was not set by the test, so no exact value can be expected.
    EXPECT_GT(times->getCreationTimeValue(), 0);
    const CDateTime lastWrite = times->getLastWriteTime();
    EXPECT_EQ(lastWrite.getZone(), CDateTime::utcZone);
    EXPECT_EQ(lastWrite.getYear(), 2021);
    // Still the hour that was written, so no local time zone has been applied.
    EXPECT_EQ(lastWrite.getHour(), 5);
}

TEST(FileTimes, ReadsAFileThatAnotherHandleHolds) {
    const test::ScratchFolder folder("times");
    const std::wstring path = folder.write(L"held.txt", "held");
    ASSERT_NO_FATAL_FAILURE(setTimes(path, lastAccessMoment, lastWriteMoment));
    // Under the second holder an ordinary open for reading fails with a sharing violation, so the
    // stamps have to be obtained without one.
    const struct {
        const char* what;
        DWORD access, share;
    } holders[] = {
        {"a writer that lets others read", GENERIC_WRITE, FILE_SHARE_READ},
        {"a writer that shares nothing", GENERIC_READ | GENERIC_WRITE, 0},
    };
    for (const auto& [what, access, share] : holders) {
        // Lives until the end of the loop body, so it covers the read and is closed before the
        // next holder opens the file.
        const UniqueHandle holder(
            CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(holder) << what;
        EXPECT_EQ(newObject<CFileTimes>(test::fileURI(path).get())->getLastWriteTimeValue(), lastWriteMillis)
            << what;
    }
}

TEST(FileTimes, GivesZerosForWhatItCannotRead) {
    const test::ScratchFolder folder("times");
    folder.makeFolder(L"inner");
    // The folder exists and has stamps of its own, yet it counts as unreadable, just like a
    // missing file.
    const struct {
        const char* what;
        P<IURI> uri;
    } cases[] = {
        {"a missing file", test::fileURI(folder.pathOf(L"missing.txt"))},
        {"a folder", test::fileURI(folder.pathOf(L"inner"))},
        {"another scheme", newObject<CURI>("shellid:/")},
        {"the empty URI", newObject<CURI>()},
        {"no URI", nullptr},
    };
    for (const auto& [what, uri] : cases) {
        const P<CFileTimes> times = newObject<CFileTimes>(uri.get());
        EXPECT_EQ(times->getCreationTimeValue(), 0) << what;
        EXPECT_EQ(times->getLastAccessTimeValue(), 0) << what;
        EXPECT_EQ(times->getLastWriteTimeValue(), 0) << what;
        // Zero is the start of the scale, so a date made from a failed read is a valid one in
        // 1900.
        EXPECT_EQ(times->getLastWriteTime().getYear(), 1900) << what;
    }
}

}  // namespace
}  // namespace vora::win32
