// The plug-in reading through Wine's own Windows Media runtime, which decodes through GStreamer:
// each file in its own format, converted and from a start position, against ffmpeg's decode of it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cwctype>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "wineRuntime.h"
#include "zel2/host/CPluginLibrary.h"
#include "zel2/host/decodeToWav.h"
#include "zel2/host/wideText.h"

namespace zel2::test {
namespace {

constexpr double levelTolerance = 0.5;     // dB
constexpr double absentLevel = -40.0;      // dB of full scale: a tone that is not on a channel
constexpr double alignmentMargin = 0.003;  // s: the converter's filter delay, and rounding of the start
constexpr double startPosition = 1.0;      // s
/// Where the decodes are compared, in seconds after the start position.
constexpr double alignFrom = 0.5, alignFor = 1.0, levelFrom = 0.25, levelUntilEnd = 0.5;
/// Beyond the bounds, so that a failure says where the sound was.
constexpr double lagSearch = 0.1;

std::string narrow(const wchar_t* text) {
    return host::toUtf8(text);
}

std::string dB(double level) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f dB", level);
    return text;
}

/// The requests of each file: its own format, three conversions, and its own from a start position.
std::vector<Request> requestsFor(const MediaFile& file) {
    return {
        {file.rate, file.channels, 2},
        {48000, 1, 3},
        {22050, 2, 4},
        {file.rate, file.channels, 1},
        {file.rate, file.channels, 2, startPosition},
    };
}

/// What is wrong with one decode, each measure a line that names the file and the format.
std::vector<std::string> judgeDecode(const MediaFile& file, const judge::Signal& reference,
                                     const Decoded& decoded) {
    const Request& request = decoded.request;
    const std::string where = narrow(file.name) + " as " + request.describe() + ": ";
    if (!decoded.failure.empty()) return {where + decoded.failure};
    const judge::Signal output = decoded.signal();
    const judge::Signal expected =
        judge::resampled(judge::remixed(reference, request.channels), request.rate);
    const double rate = request.rate;
    const auto frames = [&](double seconds) { return static_cast<long long>(std::llround(seconds * rate)); };

    std::vector<std::string> problems;
    const long long startFrames = frames(request.start);
    const long long priming = std::llround(file.primingFrames * rate / file.rate);
    const long long padding = std::llround(file.codecFrame * rate / file.rate);
    // The lag is where ffmpeg's frame 0 lies in the output: after the kept priming, and before it by
    // the start position, both to within the margin.
    const long long low = priming - startFrames - frames(alignmentMargin),
                    high = priming - startFrames + frames(alignmentMargin);
    const long long lag = judge::bestLag(expected, output, startFrames + frames(alignFrom),
                                         static_cast<std::size_t>(frames(alignFor)), low - frames(lagSearch),
                                         high + frames(lagSearch));
    if (lag < low || lag > high)
        problems.push_back(where + (request.start > 0 ? "the start's offset" : "the alignment") + ": lag " +
                           std::to_string(lag) + " frames, outside [" + std::to_string(low) + ", " +
                           std::to_string(high) + "]");

    // The length: as many frames as ffmpeg's decode has after the start, and at most the priming and
    // the padding of the last codec frame more (ffmpeg drops both). It counts frames whatever they
    // hold; where the sound lies is the lag's measure.
    const long long length = static_cast<long long>(expected.frames());
    const long long wantFrames = length - startFrames, gotFrames = static_cast<long long>(output.frames());
    if (gotFrames < wantFrames - frames(alignmentMargin) ||
        gotFrames > wantFrames + priming + padding + frames(alignmentMargin))
        problems.push_back(where + "the length: " + std::to_string(gotFrames) + " frames, ffmpeg's " +
                           std::to_string(wantFrames) + " after the start");

    // The level of every tone of the file on every channel of the output.
    const long long begin = startFrames + frames(levelFrom);
    const long long count = length - begin - frames(levelUntilEnd);
    std::vector<std::vector<double>> got(static_cast<std::size_t>(request.channels)), want = got;
    for (int c = 0; c < request.channels; ++c)
        for (const double tone : file.tones) {
            const double g = judge::toneLevel(output, c, tone, begin + lag, static_cast<std::size_t>(count));
            const double w = judge::toneLevel(expected, c, tone, begin, static_cast<std::size_t>(count));
            got[static_cast<std::size_t>(c)].push_back(g);
            want[static_cast<std::size_t>(c)].push_back(w);
            const std::string measure = where + "the level of " + std::to_string(static_cast<int>(tone)) +
                                        " Hz on channel " + std::to_string(c) + ": " + dB(g);
            if (w > absentLevel && std::fabs(g - w) > levelTolerance)
                problems.push_back(measure + ", ffmpeg's " + dB(w));
            if (w <= absentLevel && g > absentLevel)
                problems.push_back(measure + ", where ffmpeg's has none");
        }
    if (request.channels == 2 && file.tones.size() == 2 &&
        std::fabs(got[1][0] - want[0][0]) <= levelTolerance &&
        std::fabs(got[0][1] - want[1][1]) <= levelTolerance)
        problems.push_back(where + "the channels: left and right are swapped");
    return problems;
}

/// A decode of the plug-in made from a signal: 16-bit PCM of frames [from, from + count) of it,
/// with a changed copy of each frame.
Decoded madeDecode(const judge::Signal& signal, const Request& request, long long from, long long count,
                   const std::function<void(std::vector<double>&)>& change = {}) {
    Decoded decoded{request, {}, {}};
    for (long long n = from; n < from + count; ++n) {
        std::vector<double> frame;
        for (int c = 0; c < signal.channels; ++c) frame.push_back(signal.at(n, c));
        if (change) change(frame);
        for (const double v : frame) {
            const auto sample =
                static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 32767 / 32768.0) * 32768));
            decoded.bytes.push_back(static_cast<unsigned char>(sample & 0xff));
            decoded.bytes.push_back(static_cast<unsigned char>((sample >> 8) & 0xff));
        }
    }
    return decoded;
}

// The judging itself, on a made reference: a sound decode passes, and each fault is named with the
// file, the format and the measure.
TEST(WineRuntimeJudging, NamesTheFileTheFormatAndTheMeasureThatIsOff) {
    const MediaFile& file = mediaFiles().front();
    constexpr int rate = 44100;
    judge::Signal reference{rate, 2, {}};
    for (long long n = 0; n < 4 * rate; ++n) {
        const double t = static_cast<double>(n) / rate;
        const bool a =
            std::sin(2 * std::numbers::pi * 1.7 * t) + std::sin(2 * std::numbers::pi * 2.9 * t) >= -0.6;
        const bool b =
            std::sin(2 * std::numbers::pi * 2.3 * t + 1) + std::sin(2 * std::numbers::pi * 1.3 * t) >= -0.6;
        reference.samples.push_back(a ? 0.4 * std::sin(2 * std::numbers::pi * 440 * t) : 0.0);
        reference.samples.push_back(b ? 0.2 * std::sin(2 * std::numbers::pi * 1000 * t) : 0.0);
    }
    const Request own{rate, 2, 2}, fromStart{rate, 2, 2, startPosition};
    const long long all = static_cast<long long>(reference.frames()), primed = -file.primingFrames;
    const struct {
        const char* what;
        Decoded decoded;
        const char* problem;  // null: none
    } cases[] = {
        {"as ffmpeg's, with the priming", madeDecode(reference, own, primed, all - primed), nullptr},
        {"from the start, with the priming",
         madeDecode(reference, fromStart, rate + primed, all - rate - primed), nullptr},
        {"without the priming", madeDecode(reference, own, 0, all),
         "16-bit from 0.00 s: the alignment: lag 0 frames, outside [3964, 4228]"},
        {"swapped", madeDecode(reference, own, 0, all, [](auto& f) { std::swap(f[0], f[1]); }),
         "tones-44100.wma as 44100 Hz, 2 channels, 16-bit from 0.00 s: the channels: left and right are "
         "swapped"},
        {"quieter", madeDecode(reference, own, 0, all, [](auto& f) { f[1] *= 0.89; }),
         "16-bit from 0.00 s: the level of 1000 Hz on channel 1: "},
        {"crosstalk", madeDecode(reference, own, 0, all, [](auto& f) { f[1] += 0.1 * f[0]; }),
         "the level of 440 Hz on channel 1: "},
        {"started late",
         madeDecode(reference, fromStart, rate + primed + rate / 20, all - rate - primed - rate / 20),
         "16-bit from 1.00 s: the start's offset: lag -42209 frames, outside [-40136, -39872]"},
        {"cut short", madeDecode(reference, own, 0, all - rate / 5),
         "the length: 167580 frames, ffmpeg's 176400"},
        {"failed", Decoded{own, {}, "the source stopped before its end"},
         "tones-44100.wma as 44100 Hz, 2 channels, 16-bit from 0.00 s: the source stopped before its end"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> problems = judgeDecode(file, reference, c.decoded);
        std::string all;
        for (const std::string& problem : problems) all += problem + "\n";
        if (!c.problem)
            EXPECT_TRUE(problems.empty()) << c.what << ":\n" << all;
        else
            EXPECT_NE(all.find(c.problem), std::string::npos) << c.what << ":\n" << all;
    }
}

TEST(WineRuntime, EachFileReadsInEachFormatAsFfmpegDecodesIt) {
    const auto host = quietHost();
    host::CPluginLibrary library(L"", host.get());
    for (const MediaFile& file : mediaFiles()) {
        const judge::Signal reference = ffmpegDecode(file);
        ASSERT_EQ(reference.rate, file.rate) << narrow(file.name);
        ASSERT_EQ(reference.channels, file.channels) << narrow(file.name);
        for (const Request& request : requestsFor(file)) {
            const Deadline deadline(narrow(file.name) + " as " + request.describe(),
                                    std::chrono::seconds(120));
            for (const std::string& problem :
                 judgeDecode(file, reference, decode(*library.plugin(), file, request)))
                ADD_FAILURE() << problem;
        }
    }
}

std::wstring lowerCase(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

/// Wine marks its own modules in the DOS stub of the image.
bool isWineBuiltin(HMODULE module) {
    static constexpr char mark[] = "Wine builtin DLL";
    return std::equal(std::begin(mark), std::end(mark) - 1, reinterpret_cast<const char*>(module) + 0x40);
}

TEST(WineRuntime, ServedByWinesOwnReaderAndGStreamer) {
    const auto host = quietHost();
    host::CPluginLibrary library(L"", host.get());
    const MediaFile& file = mediaFiles().front();
    // The modules are looked at while the reader is open, which is when the runtime must hold them.
    host::SourceParameters parameters;
    parameters.rate = file.rate;
    parameters.channels = file.channels;
    parameters.bytesPerSample = 2;
    const auto made = library.plugin()->createSource(host::fileURI(mediaPath(file.name)).get(),
                                                     common::IZELPlugin::requestAudioSource, 0, &parameters);
    auto* source = dynamic_cast<common::IAudioSource*>(made.get());
    ASSERT_NE(source, nullptr);
    source->open();
    ASSERT_NE(source->getNextAudioChunk(), nullptr) << "no sound from " << narrow(file.name);
    for (const wchar_t* name : {L"wmvcore.dll", L"winegstreamer.dll"}) {
        const HMODULE module = GetModuleHandleW(name);
        ASSERT_NE(module, nullptr) << narrow(name) << " is not loaded";
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(module, path, MAX_PATH);
        EXPECT_EQ(lowerCase(path), std::wstring(L"c:\\windows\\system32\\") + name) << narrow(name);
        EXPECT_TRUE(isWineBuiltin(module)) << narrow(path) << " is not Wine's own";
    }
    EXPECT_EQ(GetProcAddress(GetModuleHandleW(L"wmvcore.dll"), "zel2StandinLiveObjects"), nullptr)
        << "the stand-in served the reader";
    source->close();
}

}  // namespace
}  // namespace zel2::test
