// zel2_host.exe as a user meets it without a plug-in to load: help, usage errors and their statuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "host/files.h"
#include "host/hostProcess.h"

namespace zel2::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The statuses separate the outcomes: 0 for help, 2 for a command line that is wrong, and 1, in
// the next test, for a valid one whose work fails.
TEST(Zel2Host, ExplainsItselfAndRefusesWrongCommandLines) {
    const HostRun help = runHost({L"--help"});
    EXPECT_EQ(help.status, 0u);
    EXPECT_THAT(help.out, HasSubstr(L"decode IN OUT.wav"));
    EXPECT_THAT(help.out, HasSubstr(L"--start SECONDS"));
    EXPECT_THAT(help.out, HasSubstr(L"encode IN.wav OUT.wma"));
    EXPECT_THAT(help.out, HasSubstr(L"video IN.raw OUT.wmv"));
    // Help that was asked for goes to standard output and leaves the error stream empty; for usage
    // errors it is the other way round.
    EXPECT_THAT(help.error, IsEmpty());

    const struct {
        std::vector<std::wstring> arguments;
        // A part of the error text, not all of it. Some cases include the leading program name to
        // pin down how the line begins.
        const wchar_t* message;
    } cases[] = {
        {{}, L"zel2_host: no command given"},
        {{L"convert"}, L"unknown command 'convert'"},
        {{L"decode", L"only-in.wma"}, L"decode takes IN OUT.wav"},
        {{L"decode", L"a.wma", L"b.wav", L"--bits", L"64"},
         L"zel2_host: --bits takes 8, 16, 24 or 32, not '64'"},
        {{L"decode", L"a.wma", L"b.wav", L"--rate", L"0"}, L"--rate takes a whole number of Hz above 0"},
        {{L"video", L"a.raw", L"b.wmv", L"--size", L"0x0"}, L"--size takes WIDTHxHEIGHT, each at least 1"},
        {{L"encode", L"a.wav", L"b.wma", L"--quality", L"2"},
         L"--quality takes a number above 0 and at most 1"},
    };
    for (const auto& c : cases) {
        const HostRun run = runHost(c.arguments);
        EXPECT_EQ(run.status, 2u) << c.message;
        EXPECT_THAT(run.error, HasSubstr(c.message));
        EXPECT_THAT(run.error, EndsWith(L" (zel2_host --help lists the commands and options)\n"))
            << "one line, ending with where the help is";
        // EndsWith has already found one line break at the end, so a count of 1 means there is
        // none inside the message.
        EXPECT_EQ(std::count(run.error.begin(), run.error.end(), L'\n'), 1);
        EXPECT_THAT(run.out, IsEmpty());
    }

    // A wrapper that runs the program says what the user typed, and messages name it.
    SetEnvironmentVariableW(L"ZEL2_HOST_NAME", L"scripts/run");
    const HostRun wrapped = runHost({L"decode", L"a.wma"});
    // A null value removes the variable. Left set, it would change the program name in later runs,
    // whose messages are expected to begin with zel2_host.
    SetEnvironmentVariableW(L"ZEL2_HOST_NAME", nullptr);
    EXPECT_EQ(wrapped.error,
              L"scripts/run: decode takes IN OUT.wav (scripts/run --help lists the commands and options)\n");
}

TEST(Zel2Host, FailsClearlyWithoutItsPlugin) {
    const HostRun run = runHost({L"--plugin", L"C:\\tests\\host\\no such plug-in.dll", L"info"});
    EXPECT_EQ(run.status, 1u);
    // Stops at the path, so the reason that follows it is left open.
    EXPECT_THAT(run.error,
                HasSubstr(L"zel2_host: cannot load the plug-in C:\\tests\\host\\no such plug-in.dll"));

    // Another kind of file, and a DLL without the export: the program's own.
    test::writeFile(L"not a plug-in.dll", "just some text\n");
    // Both files exist, so the message must tell why they will not do: the first is plain text,
    // while the second is a real Windows image that lacks the export. The names are relative, so
    // the tests must run where zel2_host.exe lies.
    const struct {
        const wchar_t* path;
        const wchar_t* message;
    } others[] = {
        {L"not a plug-in.dll",
         L"zel2_host: not a plug-in.dll is not a plug-in DLL: it is no Windows library"},
        {L"zel2_host.exe",
         L"zel2_host: zel2_host.exe is not a plug-in DLL: it has no export zel2_pluginCreate"},
    };
    for (const auto& other : others) {
        const HostRun refused = runHost({L"--plugin", other.path, L"info"});
        EXPECT_EQ(refused.status, 1u) << host::toUtf8(other.path);
        EXPECT_THAT(refused.error, HasSubstr(other.message));
        EXPECT_EQ(std::count(refused.error.begin(), refused.error.end(), L'\n'), 1)
            << host::toUtf8(refused.error);
    }
    DeleteFileW(L"not a plug-in.dll");
}

}  // namespace
}  // namespace zel2::test
