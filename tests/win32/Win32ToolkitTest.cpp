#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {
namespace {

using vora::test::allEncodings;
using vora::test::encodingName;
using vora::test::inEncoding;
using vora::test::toUtf8;

TEST(Win32Toolkit, WideTextKeepsEveryUtf16UnitInEveryEncoding) {
    const struct {
        const char* utf8;
        std::wstring units;
    } cases[] = {
        {"", L""},
        {"song.wma", L"song.wma"},
        {"song \xF0\x9F\x8E\xB5.wma", L"song \U0001F3B5.wma"},  // two units for the note
        {"\xF0\x9F\x8E\xB5\xF0\x9F\x8E\xB5", L"\U0001F3B5\U0001F3B5"},
        {"caf\xC3\xA9 \xE6\x97\xA5", L"caf\u00e9 \u65e5"},
    };
    for (const auto& [utf8, units] : cases) {
        for (const std::uint32_t kind : allEncodings) {
            const String text = inEncoding(kind, utf8);
            // A code page or Latin-1 cannot hold every character: only the texts they hold.
            if (toUtf8(text) != utf8) continue;
            const WideText wide(text);
            SCOPED_TRACE(std::string(utf8) + " in " + encodingName(kind));
            EXPECT_EQ(wide.size(), units.size());
            EXPECT_EQ(wide.str(), units);
            EXPECT_EQ(std::wstring(wide.get()), units);  // terminated after the last unit
        }
    }
    EXPECT_EQ(std::wstring(WideText(String(nullStringTag))), L"");
    EXPECT_EQ(WideText(String(nullStringTag)).size(), 0u);
}

int closed = 0;
BOOL WINAPI countClose(HANDLE) {
    ++closed;
    return TRUE;
}
using Counted = UniqueResource<HANDLE, countClose>;

TEST(Win32Toolkit, UniqueResourceClosesEachHandleOnce) {
    const auto handle = [](std::uintptr_t value) { return reinterpret_cast<HANDLE>(value); };
    closed = 0;
    {
        Counted none;
        Counted invalid(INVALID_HANDLE_VALUE);
        EXPECT_FALSE(none);
        EXPECT_FALSE(invalid);
    }
    EXPECT_EQ(closed, 0);
    {
        Counted first(handle(1));
        Counted second(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(second.get(), handle(1));
        second.reset(handle(2));
        EXPECT_EQ(closed, 1);
        *second.put() = handle(3);
        EXPECT_EQ(closed, 2);
        const HANDLE kept = second.release();
        EXPECT_EQ(kept, handle(3));
    }
    EXPECT_EQ(closed, 2);
}

TEST(Win32Toolkit, ProcAddressFindsAFunctionByName) {
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    using TickFunction = DWORD(WINAPI*)();
    const auto tick = procAddress<TickFunction>(kernel, "GetTickCount");
    ASSERT_NE(tick, nullptr);
    EXPECT_NE(tick(), 0u);
    EXPECT_EQ(procAddress<TickFunction>(kernel, "NoSuchFunction"), nullptr);
    EXPECT_EQ(procAddress<TickFunction>(nullptr, "GetTickCount"), nullptr);
}

TEST(Win32Toolkit, ChecksThrowTheSystemsTextOfAFailure) {
    EXPECT_EQ(checkHResult(S_FALSE), S_FALSE);
    EXPECT_NO_THROW(checkWin32(TRUE));
    EXPECT_NO_THROW(checkWin32Code(ERROR_SUCCESS));
    const String accessDenied = getErrorText(ERROR_ACCESS_DENIED);
    try {
        SetLastError(ERROR_ACCESS_DENIED);
        checkWin32(FALSE);
        ADD_FAILURE() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ(toUtf8(error.getDescription()), toUtf8(accessDenied));
    }
    try {
        checkWin32Code(ERROR_ACCESS_DENIED, "Denied: %ERRORDESC%");
        ADD_FAILURE() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ(toUtf8(error.getDescription()), "Denied: " + toUtf8(accessDenied));
    }
    EXPECT_THROW(checkHResult(E_ACCESSDENIED), CError);
    EXPECT_THROW(checkWin32Code(ERROR_FILE_NOT_FOUND), CFileNotFoundError);
}

}  // namespace
}  // namespace vora::win32
