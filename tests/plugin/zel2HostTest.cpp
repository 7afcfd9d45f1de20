// zel2_host.exe with the plug-in beside it, run as a user runs it: what it prints, its exit
// statuses, and the files it leaves.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/hostProcess.h"
#include "support/media.h"
#include "support/sound.h"

namespace zel2::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using vora::test::mediaPath;

// The path is narrowed character by character, which is right only for ASCII names. A file that
// cannot be opened gives an empty string, so a comparison with expected text also fails when the
// file is gone.
std::string contentOf(const std::wstring& path) {
    std::ifstream file(std::string(path.begin(), path.end()), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Replaces what the file held. The temporary stream is closed at the end of the statement, so the
// content is complete before a host process starts.
void writeFile(const std::wstring& path, const std::string& text) {
    std::ofstream(std::string(path.begin(), path.end()), std::ios::binary) << text;
}

TEST(Zel2HostWithPlugin, TellsWhatThePluginServes) {
    const HostRun run = runHost({L"info"});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0u) << run.error;
    EXPECT_THAT(run.out, HasSubstr(L"name:          zel2_wmf\n"));
    EXPECT_THAT(run.out, HasSubstr(L"capabilities:  26 (audio source, video format, audio format)\n"));
    // The newline at the end of the expected text matters: it proves that no further name follows
    // in the list.
    EXPECT_THAT(run.out, HasSubstr(L"  audio source: wma mp3 qvtaudio\n"));
    EXPECT_THAT(run.out, HasSubstr(L"  video format: wmv\n"));
    EXPECT_THAT(run.out, HasSubstr(L"  audio format: wma\n"));
    EXPECT_THAT(run.error, IsEmpty());

    // Two --disable options add up. Turning off mp3 also takes qvtaudio off the list, leaving wma
    // as the only audio source.
    const HostRun some = runHost({L"info", L"--disable", L"mp3", L"--disable", L"wmv"});
    EXPECT_THAT(some.out, HasSubstr(L"  audio source: wma\n"));
    EXPECT_THAT(some.out, HasSubstr(L"  video format: (none)\n"));
}

TEST(Zel2HostWithPlugin, DecodesIntoTheFormatAsked) {
    const std::wstring out = L"host out.wav";
    // Puts a file in the way, so the run has to replace it; the space in its name also tests how
    // the argument is passed.
    writeFile(out, "an earlier file");
    const HostRun run = runHost({L"decode", mediaPath(L"tone-stereo.wma"), out, L"--rate", L"22050",
                                 L"--channels", L"1", L"--bits", L"8", L"--start", L"2"});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0u) << run.error;
    EXPECT_THAT(run.out, HasSubstr(L"wrote host out.wav: "));
    EXPECT_THAT(run.out, HasSubstr(L" s, 22050 Hz, 1 channel, 8-bit\n"));
    const Sound sound = readWav(out);
    EXPECT_EQ(sound.rate, 22050);
    EXPECT_EQ(sound.channelCount(), 1);
    EXPECT_EQ(sound.bytesPerSample, 1);
    // The file lasts 6 s and decoding starts at 2 s, which leaves 4 s.
    EXPECT_NEAR(sound.seconds(), 4.0, 0.1);
    // In the single channel the 440 Hz tone from the left is the louder of the two, so it
    // dominates.
    EXPECT_NEAR(dominantFrequency(sound.slice(0.5, 3.5).channels[0], 22050), 440.0, 2.0);
    DeleteFileW(out.c_str());
}

TEST(Zel2HostWithPlugin, ShowsThePluginsLogWhenVerbose) {
    const HostRun run = runHost({L"--verbose", L"decode", mediaPath(L"tone-mono.mp3"), L"verbose.wav"});
    EXPECT_EQ(run.status, 0u) << run.error;
    EXPECT_THAT(run.error, HasSubstr(L"log 2: CWMASource: trying to open"));
    EXPECT_THAT(run.error, HasSubstr(L"log 2: CWMASource: file:"));
    // The same decode without --verbose must leave the error stream empty, which shows that the
    // log lines come from the option alone.
    EXPECT_THAT(runHost({L"decode", mediaPath(L"tone-mono.mp3"), L"verbose.wav"}).error, IsEmpty());
    DeleteFileW(L"verbose.wav");
}

// The exit status tells the cases apart: 2 for an option value that cannot be accepted, 1 when the
// options are well formed but the input cannot be decoded as asked.
TEST(Zel2HostWithPlugin, RefusesBadInputWithOneClearLineAndLeavesOutAlone) {
    const std::wstring out = L"kept.wav";
    // A line in the host's words, then the plug-in's own text where it gave one.
    const struct {
        std::vector<std::wstring> extra;
        std::wstring input;
        DWORD status;
        const wchar_t* message;
        // Line ends expected on the error stream. The message is matched only as a part of the
        // output, so this count is what catches extra lines.
        int lines;
    } cases[] = {
        {{}, mediaPath(L"missing.wma"), 1, L"zel2_host: no such file: C:\\tests\\media\\missing.wma", 1},
        {{},
         mediaPath(L"empty.wma"),
         1,
         L"zel2_host: C:\\tests\\media\\empty.wma is empty: not a file the plug-in reads",
         1},
        {{},
         mediaPath(L"random.wma"),
         1,
         L"zel2_host: C:\\tests\\media\\random.wma is not a file the plug-in reads\nCWMASource: ",
         2},
        {{},
         mediaPath(L"video-only.wmv"),
         1,
         L"zel2_host: C:\\tests\\media\\video-only.wmv is not a file the plug-in reads\nCWMASource: ",
         2},
        {{L"--channels", L"0"},
         mediaPath(L"tone-stereo.wma"),
         2,
         L"zel2_host: --channels takes a whole number",
         1},
        {{L"--bits", L"40"}, mediaPath(L"tone-stereo.wma"), 2, L"zel2_host: --bits takes 8, 16, 24 or 32", 1},
        {{L"--disable", L"wma"},
         mediaPath(L"tone-stereo.wma"),
         1,
         L"zel2_host: C:\\tests\\media\\tone-stereo.wma is not a file the plug-in reads: it does not serve",
         1},
        // The runtime takes the seek; the host refuses before it, from the length the file gives.
        {{L"--start", L"100"},
         mediaPath(L"tone-stereo.wma"),
         1,
         L"zel2_host: --start 100.00 s is at or past the end of C:\\tests\\media\\tone-stereo.wma",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input.begin(), c.input.end()));
        // Restored before each case, so that the comparison at the end of the loop judges this run
        // alone.
        writeFile(out, "an earlier file");
        std::vector<std::wstring> arguments = {L"decode", c.input, out};
        // The options go after the input and output paths, so these cases also rely on the host
        // accepting them in that place.
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        const HostRun run = runHost(arguments);
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, c.status);
        EXPECT_THAT(run.error, HasSubstr(c.message));
        EXPECT_EQ(std::count(run.error.begin(), run.error.end(), L'\n'), c.lines) << host::toUtf8(run.error);
        EXPECT_THAT(run.out, IsEmpty());
        EXPECT_EQ(contentOf(out), "an earlier file");
    }
    DeleteFileW(out.c_str());
}

TEST(Zel2HostWithPlugin, KeepsWhatCameWhenDecodingStopsEarly) {
    // The stand-in reads failures to stage from the environment of the program that loads it.
    SetEnvironmentVariableW(L"ZEL2_STANDIN_FAIL", L"IWMSyncReader::GetNextSample=0x80004005@180");
    const HostRun run = runHost({L"decode", mediaPath(L"tone-stereo.wma"), L"partial.wav"});
    // Removed right after the run and before the first ASSERT, which could leave the test early
    // and pass the failure on to hosts started by later tests.
    SetEnvironmentVariableW(L"ZEL2_STANDIN_FAIL", nullptr);
    ASSERT_FALSE(run.timedOut);
    // Stopping early counts as a failure for the exit status even though a usable file is left
    // behind.
    EXPECT_EQ(run.status, 1u);
    EXPECT_THAT(run.error, HasSubstr(L"zel2_host: decoding C:\\tests\\media\\tone-stereo.wma stopped at "));
    EXPECT_THAT(run.error, HasSubstr(L"; partial.wav holds the "));
    const Sound sound = readWav(L"partial.wav");
    EXPECT_GT(sound.seconds(), 0.0);
    // A full decode would give 6 s, so less than 5 s shows that the file holds only the part
    // decoded before the failure.
    EXPECT_LT(sound.seconds(), 5.0);
    DeleteFileW(L"partial.wav");
}

}  // namespace
}  // namespace zel2::test
