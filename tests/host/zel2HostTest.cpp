// zel2_host.exe as a user meets it without a plug-in to load: help, usage errors and their statuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/hostProcess.h"

namespace zel2::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(Zel2Host, ExplainsItselfAndRefusesWrongCommandLines) {
    const HostRun help = runHost({L"--help"});
    EXPECT_EQ(help.status, 0u);
    EXPECT_THAT(help.out, HasSubstr(L"decode IN OUT.wav"));
    EXPECT_THAT(help.out, HasSubstr(L"--start SECONDS"));
    EXPECT_THAT(help.out, HasSubstr(L"encode IN.wav OUT.wma"));
    EXPECT_THAT(help.out, HasSubstr(L"video IN.raw OUT.wmv"));
    EXPECT_THAT(help.error, IsEmpty());

    const struct {
        std::vector<std::wstring> arguments;
        const wchar_t* message;
    } cases[] = {
        {{}, L"zel2_host: no command given"},
        {{L"convert"}, L"unknown command 'convert'"},
        {{L"decode", L"only-in.wma"}, L"decode takes IN OUT.wav"},
        {{L"decode", L"a.wma", L"b.wav", L"--bits", L"12"}, L"--bits takes a multiple of 8"},
        {{L"video", L"a.raw", L"b.wmv", L"--size", L"0x0"}, L"--size takes WIDTHxHEIGHT, each at least 1"},
        {{L"encode", L"a.wav", L"b.wma", L"--quality", L"2"},
         L"--quality takes a number above 0 and at most 1"},
    };
    for (const auto& c : cases) {
        const HostRun run = runHost(c.arguments);
        EXPECT_EQ(run.status, 2u) << c.message;
        EXPECT_THAT(run.error, HasSubstr(c.message));
        EXPECT_THAT(run.error, HasSubstr(L"--help"));
        EXPECT_THAT(run.out, IsEmpty());
    }
}

TEST(Zel2Host, FailsClearlyWithoutItsPlugin) {
    const HostRun run = runHost({L"--plugin", L"C:\\tests\\host\\no such plug-in.dll", L"info"});
    EXPECT_EQ(run.status, 1u);
    EXPECT_THAT(run.error,
                HasSubstr(L"zel2_host: cannot load the plug-in C:\\tests\\host\\no such plug-in.dll"));
}

}  // namespace
}  // namespace zel2::test
