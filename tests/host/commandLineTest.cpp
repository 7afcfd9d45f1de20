/*
 * Feeds argument lists to the command-line parser and compares the request or the error text it
 * returns. The parser reports trouble through the error string, empty on success, so the tests
 * check that first and read the options only afterwards. One result carries the chosen command,
 * the options common to commands and a request for each kind of work. Further tests fix the order
 * of precedence for help, the wording of refusals and the single line shown to the user.
 */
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

// Lets the tests pass a braced list of wide literals, which becomes the vector of strings here.
ParsedCommandLine parse(const std::vector<std::wstring>& arguments) {
    return parseCommandLine(arguments);
}

TEST(CommandLine, ReadsCommandsArgumentsAndOptionsInAnyOrder) {
    {
        const auto parsed = parse({L"info"});
        // An assertion that ends the test, because the options say nothing useful once parsing has
        // failed.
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
        // Mixes the permitted forms: values after a space or an equals sign, options before,
        // between and after the files, and flags without a value. --verbose and --plugin may stand
        // before the command.
        const auto parsed = parse({L"--verbose", L"--plugin", L"C:\\p.dll", L"decode", L"--rate=48000",
                                   L"in.mp3", L"--channels", L"1", L"out.wav", L"--bits", L"8", L"--start",
                                   L"3.5", L"--progress", L"--disable", L"wma", L"--disable=wmv"});
        ASSERT_EQ(parsed.error, L"");
        const HostOptions& o = parsed.options;
        EXPECT_TRUE(o.verbose);
        EXPECT_TRUE(o.progress);
        EXPECT_EQ(o.plugin, L"C:\\p.dll");
        // --disable may be repeated, and its values add up as bits instead of the last one
        // winning.
        EXPECT_EQ(o.disabledFormats, IZELHost::formatWma | IZELHost::formatWmv);
        EXPECT_EQ(o.decode.input, L"in.mp3");
        EXPECT_EQ(o.decode.output, L"out.wav");
        EXPECT_EQ(o.decode.rate, 48000);
        EXPECT_EQ(o.decode.channels, 1);
        // The command line speaks of bits, the request of bytes: 8 becomes 1 here and 24 becomes 3
        // below.
        EXPECT_EQ(o.decode.bytesPerSample, 1);
        EXPECT_EQ(o.decode.start, 3.5);
    }
    {
        // After "--" a name that looks like an option is a file.
        const auto parsed =
            parse({L"decode", L"--channels", L"6", L"--bits", L"24", L"--", L"--in", L"-out"});
        ASSERT_EQ(parsed.error, L"");
        EXPECT_EQ(parsed.options.decode.input, L"--in");
        EXPECT_EQ(parsed.options.decode.output, L"-out");
        EXPECT_EQ(parsed.options.decode.channels, 6);
        EXPECT_EQ(parsed.options.decode.bytesPerSample, 3);
    }
}

TEST(CommandLine, ReadsTheWritingCommands) {
    {
        const auto parsed = parse({L"encode", L"in.wav", L"out.wma"});
        ASSERT_EQ(parsed.error, L"");
        EXPECT_EQ(parsed.options.command, Command::encode);
        EXPECT_EQ(parsed.options.encode.input, L"in.wav");
        EXPECT_EQ(parsed.options.encode.output, L"out.wma");
        EXPECT_EQ(parsed.options.encode.bitrate, 160000);
        // 0.0 stands for no quality given. It cannot be confused with a user's choice, since
        // --quality 0 is refused.
        EXPECT_EQ(parsed.options.encode.quality, 0.0);
    }
    EXPECT_EQ(parse({L"encode", L"a.wav", L"b.wma", L"--bitrate", L"64000"}).options.encode.bitrate, 64000);
    EXPECT_EQ(parse({L"encode", L"a.wav", L"b.wma", L"--quality=0.9"}).options.encode.quality, 0.9);
    {
        const auto parsed = parse({L"video", L"in.raw", L"out.wmv", L"--size", L"640x480"});
        ASSERT_EQ(parsed.error, L"");
        const VideoRequest& v = parsed.options.video;
        EXPECT_EQ(parsed.options.command, Command::video);
        EXPECT_EQ(v.input, L"in.raw");
        EXPECT_EQ(v.output, L"out.wmv");
        EXPECT_EQ(v.width, 640);
        EXPECT_EQ(v.height, 480);
        // The defaults of the synopsis: 25 frames a second, 2 Mbit/s, one pass, top row first.
        EXPECT_EQ(v.frameNumerator, 1);
        // The pair is the length of a frame in seconds, 1/25, and not the rate, so the rate's
        // number is the denominator.
        EXPECT_EQ(v.frameDenominator, 25);
        EXPECT_EQ(v.bitrate, 2000000);
        EXPECT_FALSE(v.twoPasses);
        EXPECT_FALSE(v.bottomUp);
    }
    {
        // The capital X in 2X3 must work like the small one, and the options around the two file
        // names must not change which is input and which is output.
        const auto parsed = parse({L"video", L"--two-pass", L"in.raw", L"--bottom-up", L"out.wmv",
                                   L"--size=2X3", L"--bitrate", L"300000"});
        ASSERT_EQ(parsed.error, L"");
        const VideoRequest& v = parsed.options.video;
        EXPECT_EQ(v.width, 2);
        EXPECT_EQ(v.height, 3);
        EXPECT_EQ(v.bitrate, 300000);
        EXPECT_TRUE(v.twoPasses);
        EXPECT_TRUE(v.bottomUp);
    }
    // Frame rates become the exact seconds a frame lasts.
    const struct {
        const wchar_t* fps;
        int numerator;
        int denominator;
    } rates[] = {{L"25", 1, 25},  {L"29.97", 100, 2997}, {L"30000/1001", 1001, 30000},
                 {L"0.5", 10, 5}, {L"1000", 1, 1000},    {L"12.", 1, 12}};
    // A rate is turned upside down without rounding. 29.97 is read as 2997/100 and so lasts
    // 100/2997 of a second, and 30000/1001 simply swaps its parts. The fraction is not reduced:
    // 0.5 is 5/10 and gives 10/5. "12." has no decimals and counts as 12.
    for (const auto& [fps, numerator, denominator] : rates) {
        const auto parsed = parse({L"video", L"a", L"b", L"--size", L"8x8", L"--fps", fps});
        ASSERT_EQ(parsed.error, L"") << fps;
        EXPECT_EQ(parsed.options.video.frameNumerator, numerator) << fps;
        EXPECT_EQ(parsed.options.video.frameDenominator, denominator) << fps;
    }
    {
        const auto parsed = parse({L"demo", L"D:\\"});
        ASSERT_EQ(parsed.error, L"");
        EXPECT_EQ(parsed.options.command, Command::demo);
        EXPECT_EQ(parsed.options.demoFolder, L"D:\\");
    }
}

TEST(CommandLine, AsksForHelpWhereverHelpIsAsked) {
    // Help wins over errors wherever it stands: 7 is no valid number of bits and "nonsense" is no
    // command, yet both lists must give an empty error. This way a user who mistyped something can
    // still ask for help.
    for (const auto& arguments : std::vector<std::vector<std::wstring>>{
             {L"--help"}, {L"decode", L"--help"}, {L"--bits", L"7", L"-h"}, {L"nonsense", L"--help"}}) {
        const auto parsed = parse(arguments);
        EXPECT_EQ(parsed.error, L"") << arguments[0];
        EXPECT_EQ(parsed.options.command, Command::help) << arguments[0];
    }
    // The forms shown here are the ones the refusals quote, such as "decode takes IN OUT.wav", so
    // help and errors should change together.
    EXPECT_THAT(helpText(), HasSubstr(L"decode IN OUT.wav"));
    EXPECT_THAT(helpText(), HasSubstr(L"encode IN.wav OUT.wma"));
    EXPECT_THAT(helpText(), HasSubstr(L"video IN.raw OUT.wmv"));
    EXPECT_THAT(helpText(), HasSubstr(L"--size WxH"));
}

// Covers refusals that need nothing but the arguments. A value may begin with a dash: in --rate
// -44100 the number is taken as the value of --rate and then refused, not read as another option.
// An option that belongs to a command has to follow it, so --rate before decode is unknown,
// although --verbose is accepted there.
TEST(CommandLine, SaysWhatIsWrong) {
    // Several rows fail on the size of a number. 99999999999 does not fit in 32 bits, and 1e999 is
    // beyond a double. 40000 channels of 16 bits need frames of 80000 bytes, over the 65535 of the
    // WAV header. 2000000000 Hz with 2 channels of 4 bytes is 16,000,000,000 bytes a second, over
    // the header's 32 bits. 40000x40000 at 4 bytes a pixel is 6,400,000,000 bytes a frame.
    const struct {
        // The limits sit next to values accepted in the tests above: --fps takes 1000 but not
        // 1001, and 29.97 but not 29.9701 with its four decimals. A lone dot has no digits, and
        // 25/0 would give a frame no finite length.
        std::vector<std::wstring> arguments;
        // Matched as a part of the error, so a row may give just the beginning when the full
        // sentence is checked by another row.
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
        {{L"decode", L"a", L"b", L"--rate", L"44.1k"},
         L"--rate takes a whole number of Hz above 0, such as 44100, not '44.1k'"},
        {{L"decode", L"a", L"b", L"--rate", L"0"}, L"--rate takes a whole number of Hz above 0"},
        {{L"decode", L"a", L"b", L"--rate", L"-44100"},
         L"--rate takes a whole number of Hz above 0, such as 44100, not '-44100'"},
        {{L"decode", L"a", L"b", L"--channels", L"-1"},
         L"--channels takes a whole number of channels above 0, such as 2, not '-1'"},
        {{L"decode", L"a", L"b", L"--channels", L"0"},
         L"--channels takes a whole number of channels above 0"},
        {{L"decode", L"a", L"b", L"--rate", L"99999999999"}, L"--rate takes a whole number of Hz above 0"},
        {{L"decode", L"a", L"b", L"--bits", L"12"}, L"--bits takes 8, 16, 24 or 32, not '12'"},
        {{L"decode", L"a", L"b", L"--bits", L"0"}, L"--bits takes 8, 16, 24 or 32"},
        {{L"decode", L"a", L"b", L"--bits", L"64"}, L"--bits takes 8, 16, 24 or 32, not '64'"},
        {{L"decode", L"a", L"b", L"--channels", L"40000"},
         L"a WAV file cannot hold 44100 Hz with 40000 channels of 16 bits"},
        {{L"decode", L"a", L"b", L"--rate", L"2000000000", L"--bits", L"32"},
         L"a WAV file cannot hold 2000000000 Hz with 2 channels of 32 bits"},
        {{L"decode", L"a", L"b", L"--start", L"-1"}, L"--start takes a number of seconds of 0 or more"},
        {{L"decode", L"a", L"b", L"--start", L"inf"}, L"--start takes a number of seconds"},
        {{L"decode", L"a", L"b", L"--start", L"1e999"}, L"--start takes a number of seconds"},
        {{L"decode", L"a", L"b", L"--start", L"2.5s"}, L"--start takes a number of seconds"},
        {{L"info", L"--disable", L"ogg"}, L"--disable takes wma, mp3 or wmv, not 'ogg'"},
        {{L"info", L"--verbose=yes"}, L"--verbose takes no value"},
        {{L"encode", L"in.wav"}, L"encode takes IN.wav OUT.wma"},
        {{L"encode", L"a", L"b", L"--bitrate", L"1", L"--quality", L"0.5"},
         L"encode takes --bitrate or --quality, not both"},
        {{L"encode", L"a", L"b", L"--bitrate", L"0"},
         L"--bitrate takes a whole number of bits per second above 0"},
        {{L"encode", L"a", L"b", L"--quality", L"0"}, L"--quality takes a number above 0 and at most 1"},
        {{L"encode", L"a", L"b", L"--quality", L"1.5"}, L"--quality takes a number above 0 and at most 1"},
        {{L"encode", L"a", L"b", L"--quality", L"90%"}, L"--quality takes a number above 0 and at most 1"},
        {{L"encode", L"a", L"b", L"--size", L"8x8"}, L"unknown option --size for encode"},
        {{L"video", L"in.raw", L"out.wmv"}, L"video needs --size WIDTHxHEIGHT"},
        {{L"video", L"a", L"b", L"--size", L"0x0"},
         L"--size takes WIDTHxHEIGHT, each at least 1, such as 640x480, not '0x0'"},
        {{L"video", L"a", L"b", L"--size", L"640x0"}, L"--size takes WIDTHxHEIGHT"},
        {{L"video", L"a", L"b", L"--size", L"40000x40000"},
         L"--size 40000x40000 makes frames of over 2 GiB, more than a frame may hold"},
        {{L"video", L"a", L"b", L"--size", L"640"}, L"--size takes WIDTHxHEIGHT"},
        {{L"video", L"a", L"b", L"--size", L"640x"}, L"--size takes WIDTHxHEIGHT"},
        {{L"video", L"a", L"b", L"--size", L"-640x480"}, L"--size takes WIDTHxHEIGHT"},
        {{L"video", L"a", L"b", L"--size", L"8x8", L"--fps", L"0"}, L"--fps takes frames a second above 0"},
        {{L"video", L"a", L"b", L"--size", L"8x8", L"--fps", L"1001"},
         L"--fps takes frames a second above 0"},
        {{L"video", L"a", L"b", L"--size", L"8x8", L"--fps", L"25/0"},
         L"--fps takes frames a second above 0"},
        {{L"video", L"a", L"b", L"--size", L"8x8", L"--fps", L"29.9701"}, L"--fps takes frames a second"},
        {{L"video", L"a", L"b", L"--size", L"8x8", L"--fps", L"."}, L"--fps takes frames a second"},
        {{L"video", L"a", L"b", L"--size", L"8x8", L"--quality", L"0.5"},
         L"unknown option --quality for video"},
        {{L"demo"}, L"demo takes FOLDER"},
    };
    for (const auto& c : cases) {
        const auto parsed = parse(c.arguments);
        // The last argument labels a failing row, as it is often the refused value. The test for
        // an empty list is needed because the first row has no arguments, and back() on an empty
        // vector is undefined.
        EXPECT_THAT(parsed.error, HasSubstr(c.error)) << (c.arguments.empty() ? L"" : c.arguments.back());
    }
}

TEST(CommandLine, RefusesInOneLineNamingTheProgramTyped) {
    // The program's name appears twice, before the error and in the hint about --help, and both
    // times as it was typed, folder included, so that the hint can be copied.
    EXPECT_EQ(usageLine(L"scripts/run", L"no command given"),
              L"scripts/run: no command given (scripts/run --help lists the commands and options)");
    // One line means no line break anywhere in the text, not even at its end.
    EXPECT_EQ(usageLine(L"zel2_host", L"x").find(L'\n'), std::wstring::npos);
}

}  // namespace
}  // namespace zel2::host
