#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DebugOutputCapture.h"
#include "support/textSupport.h"
#include "zel2/common/CZELError.h"

namespace zel2::common {
namespace {

using vora::test::DebugOutputCapture;
using vora::test::toUtf8;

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
