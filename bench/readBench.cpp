// read: chunks of a ten-minute WMA file through the plug-in, in the file's own format, against the
// bare GetNextSample loop of the same runtime over the same file. Opening is not timed in either.
#include <windows.h>

#include <shlwapi.h>
#include <wmsdk.h>
#include <wrl/client.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "benchMedia.h"
#include "benchResults.h"
#include "vora/core/errors.h"
#include "zel2/common/ISource.h"
#include "zel2/common/IZELPlugin.h"
#include "zel2/host/CHost.h"
#include "zel2/host/CHostLog.h"
#include "zel2/host/CPluginLibrary.h"
#include "zel2/host/decodeToWav.h"
#include "zel2/host/wideText.h"

using Microsoft::WRL::ComPtr;

namespace zel2::bench {

namespace {

// Holds the current directory until setMediaFolder replaces it.
std::wstring& folder() {
    static std::wstring value = L".\\";
    return value;
}

// The order of the members matters: the host is made with the log and the library with the host.
// Destruction runs backwards, so the library goes while the host it was given still exists.
struct LoadedPlugin {
    vora::P<host::CHostLog> log = vora::newObject<host::CHostLog>();
    vora::P<host::CHost> host = vora::newObject<host::CHost>(log, 0);
    host::CPluginLibrary library{L"", host.get()};
};

// Empty until plugin() fills it and again after unloadPlugin().
std::unique_ptr<LoadedPlugin>& loaded() {
    static std::unique_ptr<LoadedPlugin> value;
    return value;
}

/// An open source over the file in its own format: the bench media are 44.1 kHz stereo 16-bit, so the
/// plug-in makes no converter.
vora::P<common::ISource> openSource(const std::wstring& path) {
    host::SourceParameters parameters;
    parameters.rate = 44100;
    parameters.channels = 2;
    parameters.bytesPerSample = 2;
    vora::P<common::ISource> source = plugin().createSource(
        host::fileURI(path).get(), common::IZELPlugin::requestAudioSource, 0, &parameters);
    // A null source and one that is not an audio source both end here, as the cast gives null for
    // either.
    auto* audio = dynamic_cast<common::IAudioSource*>(source.get());
    if (!audio) throw vora::CError("the plug-in makes no source for " + host::fromWide(path), vora::String());
    // Opened here, so callers can ask for chunks at once; closing is left to them.
    audio->open();
    return source;
}

std::wstring tenMinutes() {
    return mediaFolder() + L"ten-minutes.wma";
}

void readOurs(benchmark::State& state) {
    long long bytes = 0;
    for (auto _ : state) {
        // Opening and closing run with the clock stopped, leaving the loop over the chunks as the
        // work measured.
        state.PauseTiming();
        const vora::P<common::ISource> source = openSource(tenMinutes());
        auto& audio = dynamic_cast<common::IAudioSource&>(*source);
        state.ResumeTiming();
        while (const vora::P<audio::IAudioChunk> chunk = audio.getNextAudioChunk()) bytes += chunk->getSize();
        state.PauseTiming();
        audio.close();
        state.ResumeTiming();
    }
    // bytes adds up over all iterations, which is the total the library expects for its rate.
    state.SetBytesProcessed(bytes);
}

// Success codes other than S_OK pass as well, since FAILED looks at the sign alone.
void check(HRESULT result, const char* what) {
    if (FAILED(result)) throw std::runtime_error(what);
}

void readAgainst(benchmark::State& state) {
    long long bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ComPtr<IWMSyncReader> reader;
        check(WMCreateSyncReader(nullptr, 0, &reader), "WMCreateSyncReader");
        ComPtr<IStream> file;
        check(SHCreateStreamOnFileEx(tenMinutes().c_str(), STGM_READ | STGM_SHARE_DENY_WRITE,
                                     FILE_ATTRIBUTE_NORMAL, FALSE, nullptr, &file),
              "SHCreateStreamOnFileEx");
        check(reader->OpenStream(file.Get()), "OpenStream");
        WORD stream = 1;
        // FALSE asks for decompressed samples, so the runtime decodes here as it does for the
        // plug-in.
        check(reader->SetReadStreamSamples(stream, FALSE), "SetReadStreamSamples");
        state.ResumeTiming();
        for (;;) {
            // Declared inside the loop so that each sample is released before the next is
            // requested.
            ComPtr<INSSBuffer> sample;
            QWORD time = 0;
            QWORD duration = 0;
            DWORD flags = 0;
            DWORD output = 0;
            WORD number = 0;
            // The end of the stream arrives as a result other than S_OK, and that ends the loop.
            if (reader->GetNextSample(stream, &sample, &time, &duration, &flags, &output, &number) != S_OK)
                break;
            DWORD length = 0;
            sample->GetLength(&length);
            bytes += length;
        }
        state.PauseTiming();
        reader->Close();
        state.ResumeTiming();
    }
    // A run marked with an error is left out by CollectingReporter, so without samples the row has
    // no yardstick times and says "not run" instead of showing a ratio.
    if (bytes == 0) state.SkipWithError("the runtime gave no samples of stream 1");
    state.SetBytesProcessed(bytes);
}

}  // namespace

const std::wstring& mediaFolder() {
    return folder();
}

void setMediaFolder(std::wstring value) {
    // "C:\bench" becomes "C:\bench\", while a final slash of either kind is kept. An empty folder
    // stays empty, so file names are then relative to the current directory.
    if (!value.empty() && value.back() != L'\\' && value.back() != L'/') value += L'\\';
    folder() = std::move(value);
}

// The reference holds until unloadPlugin(); fetch it anew after that rather than keeping it.
common::IZELPlugin& plugin() {
    if (!loaded()) loaded() = std::make_unique<LoadedPlugin>();
    return *loaded()->library.plugin();
}

// Sources obtained from the plug-in have to be released before this, since it destroys the library
// and the host behind them.
void unloadPlugin() {
    loaded().reset();
}

long long decodeThroughPlugin(const std::wstring& path) {
    long long bytes = 0;
    {
        // The source lives in this inner block, so it is released before the function returns and
        // peakOfDecoding can unload the plug-in right after.
        const vora::P<common::ISource> source = openSource(path);
        auto& audio = dynamic_cast<common::IAudioSource&>(*source);
        while (const vora::P<audio::IAudioChunk> chunk = audio.getNextAudioChunk()) bytes += chunk->getSize();
        audio.close();
    }
    return bytes;
}

// Iterations are counted by wall-clock time, and the paused stretches are left out of it.
BENCHMARK(readOurs)->Name("read/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readAgainst)->Name("read/against")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace zel2::bench
