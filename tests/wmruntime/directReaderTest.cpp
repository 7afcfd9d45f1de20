// The plug-in against Wine's reader called directly: in the file's own format the plug-in hands
// over what the runtime decodes, priming and all, so that the lags and lengths the reading tests
// allow are the runtime's and not the plug-in's.
#include <windows.h>
#include <shlwapi.h>
#include <wmsdk.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "vora/win32/base/win32Toolkit.h"
#include "wineRuntime.h"
#include "zel2/host/CPluginLibrary.h"
#include "zel2/host/wideText.h"

namespace zel2::test {
namespace {

using Microsoft::WRL::ComPtr;

/// The reader has delivered its last sample.
constexpr HRESULT noMoreSamples = static_cast<HRESULT>(0xC00D0BCF);
/// As in the repeated reads: a WMA file's sound may come out in another version by two units of
/// the lowest bit.
constexpr long long allowedDifference = 2;

/// Every sample of the file as the synchronous reader gives it in its default output format.
std::vector<unsigned char> readDirectly(const std::wstring& path, std::string& failure) {
    std::vector<unsigned char> bytes;
    // Loaded here rather than imported, so that the other tests see the runtime come and go with
    // the plug-in.
    const vora::win32::UniqueModule runtime(LoadLibraryW(L"wmvcore.dll"));
    using CreateReader = HRESULT(WINAPI*)(IUnknown*, DWORD, IWMSyncReader**);
    const auto create = vora::win32::procAddress<CreateReader>(runtime.get(), "WMCreateSyncReader");
    ComPtr<IWMSyncReader> reader;
    ComPtr<IStream> file;
    if (!create ||
        FAILED(SHCreateStreamOnFileEx(path.c_str(), STGM_READ | STGM_SHARE_DENY_NONE, FILE_ATTRIBUTE_NORMAL,
                                      FALSE, nullptr, file.GetAddressOf())) ||
        FAILED(create(nullptr, 0, reader.GetAddressOf())) || FAILED(reader->OpenStream(file.Get()))) {
        failure = "the reader does not open it";
        return bytes;
    }
    for (;;) {
        ComPtr<INSSBuffer> sample;
        QWORD time = 0, duration = 0;
        DWORD flags = 0, output = 0;
        WORD stream = 0;
        const HRESULT result =
            reader->GetNextSample(0, sample.GetAddressOf(), &time, &duration, &flags, &output, &stream);
        if (result == noMoreSamples) break;
        if (FAILED(result)) {
            failure = "GetNextSample failed with " + std::to_string(result);
            break;
        }
        BYTE* data = nullptr;
        DWORD length = 0;
        sample->GetBufferAndLength(&data, &length);
        bytes.insert(bytes.end(), data, data + length);
    }
    reader->Close();
    return bytes;
}

TEST(WineRuntimeDirect, PluginGivesWhatTheReaderDecodes) {
    const auto host = quietHost();
    host::CPluginLibrary library(L"", host.get());
    for (const MediaFile& file : mediaFiles()) {
        const std::string name = host::toUtf8(file.name);
        const Deadline deadline(name + " read directly and through the plug-in", std::chrono::seconds(120));
        std::string failure;
        const std::vector<unsigned char> direct = readDirectly(mediaPath(file.name), failure);
        EXPECT_EQ(failure, "") << name;
        const Decoded decoded = decode(*library.plugin(), file, {file.rate, file.channels, 2});
        EXPECT_EQ(decoded.failure, "") << name;
        // The first codec frame, the decoder's priming, comes out otherwise for a WMA file through
        // the plug-in (whose reader has been through the file once, to measure its length, and sent
        // back to the start) than from a fresh reader; the rest is the same.
        const std::size_t skipped = static_cast<std::size_t>(file.codecFrame * file.channels * 2);
        ASSERT_EQ(decoded.bytes.size(), direct.size()) << name << ": the plug-in's bytes and the reader's";
        ASSERT_GT(direct.size(), skipped) << name;
        const long long difference = judge::largestDifference(std::span(decoded.bytes).subspan(skipped),
                                                              std::span(direct).subspan(skipped), 2);
        EXPECT_LE(difference, allowedDifference)
            << name << ": after the first codec frame, samples apart by up to " << difference;
    }
}

}  // namespace
}  // namespace zel2::test
