#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/textSupport.h"
#include "zel2/common/CZELError.h"

namespace zel2::common {
namespace {

using vora::test::toUtf8;

constexpr DWORD narrowDebugText = 0x40010006;
constexpr DWORD wideDebugText = 0x4001000A;

/// Collects what reaches the debugger output while it lives, one entry a write. The text arrives
/// as a first-chance exception, wide or, where the system converts it first, narrow; taking the
/// wide one here keeps the narrow retry from being raised.
class DebugOutputCapture {
public:
    DebugOutputCapture() {
        writes_ = &writes;
        handler_ = AddVectoredExceptionHandler(1, &DebugOutputCapture::handle);
    }
    ~DebugOutputCapture() {
        RemoveVectoredExceptionHandler(handler_);
        writes_ = nullptr;
    }
    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

    std::vector<std::wstring> writes;

private:
    static LONG CALLBACK handle(EXCEPTION_POINTERS* pointers) {
        const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
        const DWORD code = record->ExceptionCode;
        if ((code != wideDebugText && code != narrowDebugText) || !writes_) return EXCEPTION_CONTINUE_SEARCH;
        // The length counts the terminator.
        const auto length = static_cast<std::size_t>(record->ExceptionInformation[0]);
        const std::size_t count = length > 0 ? length - 1 : 0;
        if (code == wideDebugText) {
            writes_->emplace_back(reinterpret_cast<const wchar_t*>(record->ExceptionInformation[1]), count);
        } else {
            const auto* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
            writes_->emplace_back(text, text + count);  // the texts of these tests are ASCII
        }
        return EXCEPTION_CONTINUE_EXECUTION;
    }

    static inline std::vector<std::wstring>* writes_ = nullptr;
    void* handler_;
};

TEST(CZELError, AnnouncesItselfOnTheDebuggerInTwoWrites) {
    DebugOutputCapture capture;
    const CZELError error(vora::String("abc"));
    EXPECT_EQ(capture.writes, (std::vector<std::wstring>{L"abc", L"\n"}));
}

TEST(CZELError, CopyAndCloneWriteNothing) {
    const CZELError error(vora::String("abc"));
    DebugOutputCapture capture;
    const CZELError copy(error);
    const auto clone = error.clone();
    EXPECT_TRUE(capture.writes.empty());
    EXPECT_EQ(toUtf8(copy.getDescription()), "abc");
    EXPECT_NE(dynamic_cast<CZELError*>(clone.get()), nullptr);
    EXPECT_EQ(toUtf8(clone->getDescription()), "abc");
}

TEST(CZELEOFError, WritesNothingToTheDebugger) {
    DebugOutputCapture capture;
    const CZELEOFError error(vora::String("abc"));
    const auto clone = error.clone();
    EXPECT_TRUE(capture.writes.empty());
    EXPECT_NE(dynamic_cast<CZELEOFError*>(clone.get()), nullptr);
}

TEST(FrameworkErrors, CarryTitleAndMessage) {
    const CZELError error(vora::String("runtime failed"));
    const CZELEOFError eof(vora::String("seek refused"));
    const CZELError unspecified{vora::String(vora::nullStringTag)};
    const struct {
        const vora::CException& exception;
        const char* title;
        const char* description;
    } cases[] = {
        {error, "CZELError", "runtime failed"},
        {eof, "CZELEOFError", "seek refused"},
        {unspecified, "CZELError", "Unspecified error"},
    };
    for (const auto& [exception, title, description] : cases) {
        EXPECT_EQ(toUtf8(exception.getTitle()), title);
        EXPECT_EQ(toUtf8(exception.getDescription()), description) << title;
        EXPECT_STREQ(exception.what(), description) << title;
    }
}

TEST(CZELEOFError, PassesAHandlerForCZELError) {
    const auto throwEof = [] {
        try {
            throw CZELEOFError(vora::String("seek refused"));
        } catch (const CZELError&) {
            return false;
        }
    };
    bool passed = false;
    try {
        throwEof();
    } catch (const CZELEOFError&) {
        passed = true;
    }
    EXPECT_TRUE(passed);
}

}  // namespace
}  // namespace zel2::common
