// zel2_host: a console host for the plug-in. It loads the DLL, hands it a host object, and runs one
// command of the table in commandLine.cpp; scripts/run builds it and runs it under Wine.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "console.h"
#include "vora/core/P.h"
#include "zel2/host/CHost.h"
#include "zel2/host/CHostLog.h"
#include "zel2/host/CPluginLibrary.h"
#include "zel2/host/CRawFrameReader.h"
#include "zel2/host/CWavReader.h"
#include "zel2/host/commandLine.h"
#include "zel2/host/decodeToWav.h"
#include "zel2/host/demoMedia.h"
#include "zel2/host/encodeToWma.h"
#include "zel2/host/encodeToWmv.h"
#include "zel2/host/interruption.h"
#include "zel2/host/pathChecks.h"
#include "zel2/host/reports.h"
#include "zel2/host/wideText.h"

namespace zel2::host {
namespace {

using common::IZELPlugin;

/// A progress line at most ten times a second, and once more at the end.
class ProgressLine {
public:
    ProgressLine(bool shown, std::function<std::wstring(double done, double total)> describe)
        : shown_(shown), describe_(std::move(describe)) {}

    WriteProgress callback() {
        if (!shown_) return {};
        return [this](double done, double total) {
            last_ = describe_(done, total);
            const ULONGLONG now = GetTickCount64();
            if (now - lastShown_ < 100) return;
            lastShown_ = now;
            console::progress(last_);
        };
    }
    void end() {
        if (!shown_ || last_.empty()) return;
        console::progress(last_);
        console::endProgress();
    }

private:
    const bool shown_;
    const std::function<std::wstring(double, double)> describe_;
    std::wstring last_;
    ULONGLONG lastShown_ = 0;
};

std::wstring encodingProgress(double done, double total) {
    return L"encoding: " + fixed(done, 1) + L" s" + (total > 0 ? L" of " + fixed(total, 1) + L" s" : L"");
}

/// Frames a second of a frame lasting numerator / denominator seconds: "25", "29.97".
std::wstring frameRate(int numerator, int denominator) {
    std::wstring text = fixed(static_cast<double>(denominator) / numerator, 3);
    while (text.back() == L'0') text.pop_back();
    if (text.back() == L'.') text.pop_back();
    return text;
}

/// One line in the host's words, then the plug-in's own text where it gave one; an interrupted run
/// says only that, since its loop stopped because it was asked to.
int reportFailure(const std::wstring& output, const std::wstring& message, const std::wstring& detail = {}) {
    if (interruptionRequested()) {
        console::fail(L"interrupted; " + output + L" stays as it was");
        return exitInterrupted;
    }
    console::fail(message, detail);
    return exitFailure;
}

/// Why the command cannot begin with these files, or the empty text.
std::wstring refuseFiles(const std::wstring& input, const std::wstring& output, const PathRules& rules = {}) {
    return refusePaths(input, inspectPath(input), output, inspectPath(output), sameFile(input, output),
                       rules);
}

/// The file as written: its header's format, and the length of sound the plug-in reads back from it
/// (the header's length holds the codec's padding).
std::wstring encodedText(IZELPlugin& plugin, CHostLog& log, const EncodeRequest& request,
                         const WriteResult& result, const IPcmInput& input) {
    const PcmFormat format{input.rate(), input.channels(), input.bytesPerSample()};
    AsfAudioFacts written = readAsfAudioFile(request.output);
    if (written.found) {
        const double decoded = decodedSeconds(plugin, log, request.output, written.rate, written.channels);
        if (decoded >= 0) written.seconds = decoded;
    }
    return L"wrote " + request.output + L": " + describeEncoded(written, result.seconds, format, request);
}

std::wstring videoText(const VideoRequest& request, const WriteResult& result, const IFrameInput& input) {
    return L"wrote " + request.output + L": " + std::to_wstring(result.frames) + L" frames of " +
           std::to_wstring(input.width()) + L"x" + std::to_wstring(input.height()) + L", " +
           fixed(result.seconds, 2) + L" s at " +
           frameRate(request.frameNumerator, request.frameDenominator) + L" frames/s, " +
           std::to_wstring(request.bitrate) + L" bit/s" +
           (request.twoPasses ? L", two passes" : L", one pass");
}

int runEncode(IZELPlugin& plugin, CHost& host, CHostLog& log, const HostOptions& options) {
    const EncodeRequest& request = options.encode;
    if (const std::wstring refused = refuseFiles(request.input, request.output); !refused.empty())
        return reportFailure(request.output, refused);
    CWavReader wav(request.input);
    ProgressLine progress(options.progress, encodingProgress);
    const WriteResult result = encodeToWma(plugin, host, wav, request, progress.callback());
    progress.end();
    if (!result.ok) return reportFailure(request.output, result.message);
    console::out(encodedText(plugin, log, request, result, wav) + L"\n");
    return exitOk;
}

int runVideo(IZELPlugin& plugin, CHost& host, const HostOptions& options) {
    const VideoRequest& request = options.video;
    if (const std::wstring refused = refuseFiles(request.input, request.output); !refused.empty())
        return reportFailure(request.output, refused);
    CRawFrameReader frames(request.input, request.width, request.height, request.bottomUp);
    const int passes = request.twoPasses ? 2 : 1;
    ProgressLine progress(options.progress,
                          [passes](double done, double total) { return videoProgress(done, total, passes); });
    const WriteResult result = encodeToWmv(plugin, host, frames, request, progress.callback());
    progress.end();
    if (!result.ok) return reportFailure(request.output, result.message);
    console::out(videoText(request, result, frames) + L"\n");
    return exitOk;
}

/// The demo's files, each made from the one before where it can be: a tone, the tone read back at
/// another rate, and a moving picture.
int runDemo(IZELPlugin& plugin, CHost& host, CHostLog& log, const HostOptions& options) {
    std::wstring folder = options.demoFolder;
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/' && folder.back() != L':')
        folder += L'\\';

    EncodeRequest tone;
    tone.output = folder + L"tone.wma";
    CToneInput sound(44100, {440.0, 660.0}, 3.0);
    const WriteResult written = encodeToWma(plugin, host, sound, tone);
    if (!written.ok) return reportFailure(tone.output, written.message);
    console::out(encodedText(plugin, log, tone, written, sound) +
                 L"; 440 Hz on the left, 660 Hz on the right\n");

    DecodeRequest back;
    back.input = tone.output;
    back.output = folder + L"tone-22050.wav";
    back.rate = 22050;
    const DecodeResult read = decodeToWav(plugin, log, back);
    if (read.outcome != DecodeResult::Outcome::complete)
        return reportFailure(back.output, L"reading back " + back.input + L" failed: " + read.message,
                             read.detail);
    console::out(L"wrote " + back.output + L": " + fixed(read.seconds, 3) + L" s, " +
                 describePcm(read.rate, read.channels, read.bytesPerSample) + L", read back from " +
                 back.input + L"\n");

    VideoRequest video;
    video.output = folder + L"picture.wmv";
    video.bitrate = 1000000;
    CTestPicture picture(320, 240, 75);
    const WriteResult drawn = encodeToWmv(plugin, host, picture, video);
    if (!drawn.ok) return reportFailure(video.output, drawn.message);
    console::out(videoText(video, drawn, picture) + L"; colour bars that a square crosses\n");
    return exitOk;
}

const struct {
    int flag;
    const wchar_t* name;
} requestKinds[] = {
    {IZELPlugin::requestAudioSource, L"audio source"},
    {IZELPlugin::requestVideoFormat, L"video format"},
    {IZELPlugin::requestAudioFormat, L"audio format"},
};

int runInfo(IZELPlugin& plugin) {
    const int capabilities = plugin.getCapabilities();
    std::wstring kinds;
    int known = 0;
    for (const auto& [flag, name] : requestKinds) {
        known |= flag;
        if (capabilities & flag) kinds += (kinds.empty() ? L"" : L", ") + std::wstring(name);
    }
    if (capabilities & ~known) {
        wchar_t other[32];
        std::swprintf(other, std::size(other), L"other bits 0x%X",
                      static_cast<unsigned>(capabilities & ~known));
        kinds += (kinds.empty() ? L"" : L", ") + std::wstring(other);
    }
    std::wstring text = L"name:          " + toWide(plugin.getName()) + L"\n";
    text += L"capabilities:  " + std::to_wstring(capabilities) +
            (kinds.empty() ? L"" : L" (" + kinds + L")") + L"\n";
    text += L"extensions:\n";
    for (const auto& [flag, name] : requestKinds) {
        std::wstring list;
        if (const auto extensions = plugin.getExtensions(flag)) {
            for (int i = 0; i < extensions->getCount(); ++i)
                list += (list.empty() ? L"" : L" ") + toWide(vora::String(extensions->getExtension(i)));
        }
        std::wstring head = std::wstring(L"  ") + name + L":";
        head.resize(16, L' ');
        text += head + (list.empty() ? L"(none)" : list) + L"\n";
    }
    console::out(text);
    return exitOk;
}

int runDecode(IZELPlugin& plugin, CHostLog& log, const HostOptions& options) {
    const DecodeRequest& request = options.decode;
    if (const std::wstring refused =
            refuseFiles(request.input, request.output, {.emptyInput = L"not a file the plug-in reads"});
        !refused.empty())
        return reportFailure(request.output, refused);
    DecodeProgress progress;
    ULONGLONG lastShown = 0;
    if (options.progress) {
        progress = [&lastShown](double position, double length) {
            const ULONGLONG now = GetTickCount64();
            if (now - lastShown < 100) return;
            lastShown = now;
            console::progress(L"decoding: " + fixed(position, 1) + L" s" +
                              (length > 0 ? L" of " + fixed(length, 1) + L" s" : L""));
        };
    }
    const DecodeResult result = decodeToWav(plugin, log, request, progress);
    if (options.progress && result.chunks > 0) {
        console::progress(L"decoding: " + fixed(request.start + result.seconds, 1) + L" s" +
                          (result.length > 0 ? L" of " + fixed(result.length, 1) + L" s" : L""));
        console::endProgress();
    }
    if (result.outcome == DecodeResult::Outcome::complete) {
        // The file's format as written: the source's, which should be the one asked for.
        console::out(L"wrote " + request.output + L": " + fixed(result.seconds, 3) + L" s, " +
                     describePcm(result.rate, result.channels, result.bytesPerSample) + L"\n");
        return exitOk;
    }
    return reportFailure(request.output, result.message, result.detail);
}

int run(const HostOptions& options) {
    CHostLog::Sink sink;
    if (options.verbose) {
        sink = [](int level, const std::wstring& message) {
            console::error(L"log " + std::to_wstring(level) + L": " + message + L"\n");
        };
    }
    const auto log =
        vora::newObject<CHostLog>(sink, options.verbose ? CHostLog::levelLeast : CHostLog::levelSevere);
    const auto host = vora::newObject<CHost>(log, options.disabledFormats);
    CPluginLibrary library(options.plugin, host.get());
    // What the plug-in throws is read here, while its module is still loaded.
    try {
        switch (options.command) {
            case Command::info:
                return runInfo(*library.plugin());
            case Command::decode:
                return runDecode(*library.plugin(), *log, options);
            case Command::encode:
                return runEncode(*library.plugin(), *host, *log, options);
            case Command::video:
                return runVideo(*library.plugin(), *host, options);
            case Command::demo:
                return runDemo(*library.plugin(), *host, *log, options);
            case Command::help:
                break;
        }
    } catch (...) {
        console::fail(describeCurrentException());
        return exitFailure;
    }
    return exitOk;
}

/// Ctrl-C, Ctrl-Break, a closed console, a logoff or a shutdown: the writing loops stop at their
/// next chunk or frame and delete their temporary files; the run then ends with exitInterrupted.
/// Should a loop be inside a long call of the plug-in, the files are deleted here after a while and
/// the process ends.
BOOL WINAPI onConsoleEvent(DWORD) {
    constexpr DWORD unwindMilliseconds = 3000;
    requestInterruption();
    Sleep(unwindMilliseconds);
    deleteTemporaryFiles();
    ExitProcess(exitInterrupted);
}

/// The name messages begin with: what the user typed, as a wrapper that runs the program says.
std::wstring programName() {
    wchar_t name[256];
    const DWORD length = GetEnvironmentVariableW(L"ZEL2_HOST_NAME", name, std::size(name));
    return length > 0 && length < std::size(name) ? std::wstring(name, length) : L"zel2_host";
}

}  // namespace
}  // namespace zel2::host

int wmain(int argc, wchar_t** argv) {
    using namespace zel2::host;
    const std::vector<std::wstring> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const std::wstring name = programName();
    console::setProgramName(name);
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    if (!parsed.error.empty()) {
        console::error(usageLine(name, parsed.error) + L"\n");
        return exitUsage;
    }
    if (parsed.options.command == Command::help) {
        console::out(helpText());
        return exitOk;
    }
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    try {
        return run(parsed.options);
    } catch (...) {
        console::fail(describeCurrentException());
        return exitFailure;
    }
}
