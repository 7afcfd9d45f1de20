/*
 * Checks the size and time queries of the system service against real files in a scratch folder.
 * Lengths set through Windows calls, and the attributes Windows reports, are the reference. Paths
 * go in as URIs made by test::fileURI, while URIs of other schemes show what each query answers
 * when no file stands behind them.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "scratchFolder.h"
#include "vora/core/errors.h"
#include "vora/system/ISystem.h"
#include "vora/text/IString.h"
#include "vora/uri/CURI.h"
#include "vora/values/IFileTimes.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {
namespace {

/// Makes the file this long without writing it: the system keeps the unwritten bytes as a hole.
void extend(const std::wstring& path, std::int64_t length) {
    const UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    // A failed ASSERT returns from this helper only, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop the test as well.
    ASSERT_TRUE(file);
    LARGE_INTEGER end;
    end.QuadPart = length;
    ASSERT_TRUE(SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file.get()));
}

TEST(SystemFileQueries, GivesTheSizeOfAFile) {
    const test::ScratchFolder folder("size");
    // The last length has 1 in its high 32 bits and 3 in its low ones, so a query that lost the
    // high word would answer 3.
    const struct {
        const wchar_t* name;
        std::int64_t length;
    } cases[] = {
        {L"empty.bin", 0},
        {L"five.bin", 5},
        {L"past 4 GiB.bin", (std::int64_t{1} << 32) + 3},  // the high word counts
    };
    for (const auto& [name, length] : cases) {
        const std::wstring path = folder.write(test::awkwardName + L" " + name, "");
        ASSERT_NO_FATAL_FAILURE(extend(path, length));
        EXPECT_EQ(ISystem::get()->getFileSize(test::fileURI(path).get()), length) << length;
        DeleteFileW(path.c_str());
    }
}

TEST(SystemFileQueries, FindsNoSizeWhereThereIsNoOneFile) {
    const test::ScratchFolder folder("size");
    folder.write(L"a.txt", "a");
    folder.makeFolder(L"inner");
    // Passed to a file search, "?.txt" would match a.txt and "*" would match whatever comes first,
    // so a pattern must not be answered with the size of a match.
    const std::wstring names[] = {L"missing.txt", L"inner", L"*", L"?.txt"};
    for (const std::wstring& name : names) {
        EXPECT_THROW(ISystem::get()->getFileSize(test::fileURI(folder.pathOf(name)).get()),
                     CFileNotFoundError);
    }
}

TEST(SystemFileQueries, LeavesOtherSchemesToTheFileSystemManager) {
    // The manager finds no file for a URI of no file of its file systems, and says so as the
    // service does.
    EXPECT_THROW(ISystem::get()->getFileSize(newObject<CURI>("shellid:/0a").get()), CFileNotFoundError);
    EXPECT_THROW(ISystem::get()->getFileSize(newObject<CURI>("registry:HKEY_CURRENT_USER/x").get()),
                 CFileNotFoundError);
}

TEST(SystemFileQueries, GivesTheTimesOfAnyURI) {
    const test::ScratchFolder folder("times");
    const std::wstring path = folder.write(L"stamped.txt", "x");
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes));

    const P<IFileTimes> times = ISystem::get()->getFileTimes(test::fileURI(path).get());
    ASSERT_TRUE(times);
    EXPECT_EQ(times->getLastWriteTimeValue(), fileTimeToMilliseconds(&attributes.ftLastWriteTime));
    EXPECT_NE(ISystem::get()->getFileTimes(test::fileURI(path).get()), times);  // read afresh each time

    const P<IFileTimes> none = ISystem::get()->getFileTimes(newObject<CURI>("shellid:/0a").get());
    ASSERT_TRUE(none);
    // Without a file the times object still exists and holds 0, whereas getFileSize throws.
    EXPECT_EQ(none->getLastWriteTimeValue(), 0);
}

}  // namespace
}  // namespace vora::win32
