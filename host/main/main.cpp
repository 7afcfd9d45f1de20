// zel2_host: a console host for the plug-in. It loads the DLL, hands it a host object, and runs one
// command of the table in commandLine.cpp; scripts/run builds it and runs it under Wine.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console.h"
#include "vora/core/P.h"
#include "zel2/host/CHost.h"
#include "zel2/host/CHostLog.h"
#include "zel2/host/CPluginLibrary.h"
#include "zel2/host/commandLine.h"
#include "zel2/host/decodeToWav.h"
#include "zel2/host/wideText.h"

namespace zel2::host {
namespace {

using common::IZELPlugin;

std::wstring fixed(double value, int decimals) {
    wchar_t text[64];
    std::swprintf(text, std::size(text), L"%.*f", decimals, value);
    return text;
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
    const std::wstring format = std::to_wstring(request.rate) + L" Hz, " + std::to_wstring(request.channels) +
                                (request.channels == 1 ? L" channel, " : L" channels, ") +
                                std::to_wstring(request.bytesPerSample * 8) + L"-bit";
    switch (result.outcome) {
        case DecodeResult::Outcome::complete:
            console::out(L"wrote " + request.output + L": " + fixed(result.seconds, 3) + L" s, " + format +
                         L"\n");
            return exitOk;
        case DecodeResult::Outcome::stoppedEarly:
            console::error(L"zel2_host: decoding " + request.input + L" stopped at " +
                           fixed(request.start + result.seconds, 2) + L" s: " + result.message + L"\n" +
                           L"zel2_host: " + request.output + L" holds the " + fixed(result.seconds, 2) +
                           L" s that came before\n");
            return exitFailure;
        case DecodeResult::Outcome::failed:
            break;
    }
    console::error(L"zel2_host: " + result.message + L"\n");
    return exitFailure;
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
            case Command::help:
                break;
        }
    } catch (...) {
        console::error(L"zel2_host: " + describeCurrentException() + L"\n");
        return exitFailure;
    }
    return exitOk;
}

}  // namespace
}  // namespace zel2::host

int wmain(int argc, wchar_t** argv) {
    using namespace zel2::host;
    const std::vector<std::wstring> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    if (!parsed.error.empty()) {
        console::error(L"zel2_host: " + parsed.error +
                       L"\nzel2_host --help lists the commands and options\n");
        return exitUsage;
    }
    if (parsed.options.command == Command::help) {
        console::out(helpText());
        return exitOk;
    }
    try {
        return run(parsed.options);
    } catch (...) {
        console::error(L"zel2_host: " + describeCurrentException() + L"\n");
        return exitFailure;
    }
}
