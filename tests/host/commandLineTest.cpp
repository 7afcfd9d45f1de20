#include "zel2/host/commandLine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zel2/common/IZELHost.h"

namespace zel2::host {
namespace {

using common::IZELHost;
using ::testing::HasSubstr;

ParsedCommandLine parse(const std::vector<std::wstring>& arguments) {
    return parseCommandLine(arguments);
}

TEST(CommandLine, ReadsCommandsArgumentsAndOptionsInAnyOrder) {
    {
        const auto parsed = parse({L"info"});
        ASSERT_EQ(parsed.error, L"");
        EXPECT_EQ(parsed.options.command, Command::info);
        EXPECT_EQ(parsed.options.plugin, L"");
        EXPECT_FALSE(parsed.options.verbose);
    }
    {
        const auto parsed = parse({L"decode", L"D:\\in file.wma", L"D:\\out.wav"});
        ASSERT_EQ(parsed.error, L"");
        const DecodeRequest& d = parsed.options.decode;
        EXPECT_EQ(parsed.options.command, Command::decode);
        EXPECT_EQ(d.input, L"D:\\in file.wma");
        EXPECT_EQ(d.output, L"D:\\out.wav");
        // The defaults of the synopsis.
        EXPECT_EQ(d.rate, 44100);
        EXPECT_EQ(d.channels, 2);
        EXPECT_EQ(d.bytesPerSample, 2);
        EXPECT_EQ(d.start, 0.0);
    }
    {
        const auto parsed = parse({L"--verbose", L"--plugin", L"C:\\p.dll", L"decode", L"--rate=48000",
                                   L"in.mp3", L"--channels", L"1", L"out.wav", L"--bits", L"8", L"--start",
                                   L"3.5", L"--progress", L"--disable", L"wma", L"--disable=wmv"});
        ASSERT_EQ(parsed.error, L"");
        const HostOptions& o = parsed.options;
        EXPECT_TRUE(o.verbose);
        EXPECT_TRUE(o.progress);
        EXPECT_EQ(o.plugin, L"C:\\p.dll");
        EXPECT_EQ(o.disabledFormats, IZELHost::formatWma | IZELHost::formatWmv);
        EXPECT_EQ(o.decode.input, L"in.mp3");
        EXPECT_EQ(o.decode.output, L"out.wav");
        EXPECT_EQ(o.decode.rate, 48000);
        EXPECT_EQ(o.decode.channels, 1);
        EXPECT_EQ(o.decode.bytesPerSample, 1);
        EXPECT_EQ(o.decode.start, 3.5);
    }
    {
        // After "--" a name that looks like an option is a file; formats the plug-in will refuse pass.
        const auto parsed =
            parse({L"decode", L"--channels", L"0", L"--bits", L"40", L"--", L"--in", L"-out"});
        ASSERT_EQ(parsed.error, L"");
        EXPECT_EQ(parsed.options.decode.input, L"--in");
        EXPECT_EQ(parsed.options.decode.output, L"-out");
        EXPECT_EQ(parsed.options.decode.channels, 0);
        EXPECT_EQ(parsed.options.decode.bytesPerSample, 5);
    }
}

TEST(CommandLine, AsksForHelpWhereverHelpIsAsked) {
    for (const auto& arguments : std::vector<std::vector<std::wstring>>{
             {L"--help"}, {L"decode", L"--help"}, {L"--bits", L"7", L"-h"}, {L"nonsense", L"--help"}}) {
        const auto parsed = parse(arguments);
        EXPECT_EQ(parsed.error, L"") << arguments[0];
        EXPECT_EQ(parsed.options.command, Command::help) << arguments[0];
    }
    EXPECT_THAT(helpText(), HasSubstr(L"decode IN OUT.wav"));
}

TEST(CommandLine, SaysWhatIsWrong) {
    const struct {
        std::vector<std::wstring> arguments;
        const wchar_t* error;
    } cases[] = {
        {{}, L"no command given"},
        {{L"--verbose"}, L"no command given"},
        {{L"play", L"x"}, L"unknown command 'play'"},
        {{L"info", L"extra"}, L"info takes no arguments"},
        {{L"decode", L"in.wma"}, L"decode takes IN OUT.wav"},
        {{L"decode", L"a", L"b", L"c"}, L"decode takes IN OUT.wav"},
        {{L"info", L"--rate", L"8000"}, L"unknown option --rate for info"},
        {{L"--rate", L"8000", L"decode", L"a", L"b"}, L"unknown option --rate"},
        {{L"decode", L"a", L"b", L"--rate"}, L"--rate needs a value (HZ)"},
        {{L"decode", L"a", L"b", L"--rate", L"44.1k"}, L"--rate takes a whole number, not '44.1k'"},
        {{L"decode", L"a", L"b", L"--channels", L"-1"}, L"--channels takes a whole number, not '-1'"},
        {{L"decode", L"a", L"b", L"--rate", L"99999999999"}, L"--rate takes a whole number"},
        {{L"decode", L"a", L"b", L"--bits", L"12"}, L"--bits takes a multiple of 8"},
        {{L"decode", L"a", L"b", L"--bits", L"0"}, L"--bits takes a multiple of 8"},
        {{L"decode", L"a", L"b", L"--start", L"-1"}, L"--start takes a number of seconds of 0 or more"},
        {{L"decode", L"a", L"b", L"--start", L"inf"}, L"--start takes a number of seconds"},
        {{L"decode", L"a", L"b", L"--start", L"1e999"}, L"--start takes a number of seconds"},
        {{L"decode", L"a", L"b", L"--start", L"2.5s"}, L"--start takes a number of seconds"},
        {{L"info", L"--disable", L"ogg"}, L"--disable takes wma, mp3 or wmv, not 'ogg'"},
        {{L"info", L"--verbose=yes"}, L"--verbose takes no value"},
    };
    for (const auto& c : cases) {
        const auto parsed = parse(c.arguments);
        EXPECT_THAT(parsed.error, HasSubstr(c.error)) << (c.arguments.empty() ? L"" : c.arguments.back());
    }
}

}  // namespace
}  // namespace zel2::host
