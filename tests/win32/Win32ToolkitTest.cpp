/*
 * Exercises the small Win32 helpers: text conversion to UTF-16, the owning handle wrapper,
 * function lookup in a module, and the checks that turn failure codes into exceptions. The text
 * tests make a WideText from a String in several encodings and compare it with units worked out
 * separately. The handle test uses a counting close function, so ownership can be followed without
 * real handles. The check tests compare an error's description with the text the system gives for
 * the same code.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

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
using vora::test::utf16Units;
using vora::test::utf8Bytes;

TEST(Win32Toolkit, WideTextKeepsEveryUtf16UnitInEveryEncoding) {
    // U+1F3B5 is the surrogate pair D83C DFB5 in UTF-16, so the third text has 5 + 2 + 4 = 11
    // units from its 13 bytes, and two notes in a row give 4 units.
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
    // A null string has to give a readable, terminated empty buffer, not a null pointer:
    // std::wstring cannot be built from null.
    EXPECT_EQ(std::wstring(WideText(String(nullStringTag))), L"");
    EXPECT_EQ(WideText(String(nullStringTag)).size(), 0u);
}

TEST(Win32Toolkit, WideTextMatchesAModelOfUtf16OnRandomTexts) {
    // Code points of every width: ASCII, the rest of the BMP around the surrogates, and the planes above.
    const struct {
        // Both ends belong to the range, as uniform_int_distribution is closed. Zero and the
        // surrogates D800 to DFFF lie in no range.
        std::uint32_t first;
        std::uint32_t last;
    } ranges[] = {{0x01, 0x7F}, {0x80, 0xD7FF}, {0xE000, 0xFFFD}, {0x10000, 0x10FFFF}};
    constexpr std::uint32_t firstSeed = 17000;
    for (std::uint32_t seed = firstSeed; seed < firstSeed + 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::vector<std::uint32_t> codePoints(std::uniform_int_distribution<std::size_t>(0, 40)(random));
        for (std::uint32_t& c : codePoints) {
            const auto& range =
                ranges[std::uniform_int_distribution<std::size_t>(0, std::size(ranges) - 1)(random)];
            c = std::uniform_int_distribution<std::uint32_t>(range.first, range.last)(random);
            if (c == 0xFEFF) --c;  // a leading one would read as a byte-order mark
        }
        const std::u32string text(codePoints.begin(), codePoints.end());
        const std::u16string utf16 = utf16Units(text);
        const std::wstring units(utf16.begin(), utf16.end());
        const std::string bytes = utf8Bytes(text);
        // The length argument counts bytes for UTF-8 and UTF-16 but code points for UTF-32: for
        // U+1F3B5 alone the three lengths are 4, 4 and 1.
        const String texts[] = {
            stringFromUTF8(bytes.data(), static_cast<int>(bytes.size())),
            stringFromUTF16(units.data(), static_cast<int>(units.size() * sizeof(wchar_t))),
            stringFromUTF32(codePoints.data(), static_cast<int>(codePoints.size())),
        };
        for (const String& text : texts) {
            const WideText wide(text);
            ASSERT_EQ(wide.str(), units);
            ASSERT_EQ(wide.get()[wide.size()], L'\0');
        }
    }
}

// Lives outside the test because the close function is a template argument and can carry no state
// of its own; the test sets it back to 0 first.
int closed = 0;
BOOL WINAPI countClose(HANDLE) {
    ++closed;
    return TRUE;
}
using Counted = UniqueResource<HANDLE, countClose>;

TEST(Win32Toolkit, UniqueResourceClosesEachHandleOnce) {
    // The values 1 to 3 reach no system call, since countClose ignores its argument.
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
        // Moving closes nothing, reset closes handle 1, and put closes handle 2 before it gives
        // out the slot for a new value. release gives handle 3 away, so the end of the scope
        // closes nothing and the count stays 2.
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
    // S_FALSE is a success code, so it comes back unchanged and a caller can still tell it from
    // S_OK.
    EXPECT_EQ(checkHResult(S_FALSE), S_FALSE);
    EXPECT_NO_THROW(checkWin32(TRUE));
    EXPECT_NO_THROW(checkWin32Code(ERROR_SUCCESS));
    const String accessDenied = getErrorText(ERROR_ACCESS_DENIED);
    try {
        // checkWin32 gets just the BOOL and takes the code from the thread's last error, so
        // nothing may come between these two calls. The expected text is fetched earlier for that
        // reason.
        SetLastError(ERROR_ACCESS_DENIED);
        checkWin32(FALSE);
        ADD_FAILURE() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ(toUtf8(error.getDescription()), toUtf8(accessDenied));
    }
    try {
        // The placeholder %ERRORDESC% is replaced by the system's text for the code.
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
