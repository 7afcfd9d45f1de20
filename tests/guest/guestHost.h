#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "vora/core/P.h"
#include "zel2/common/IZELPlugin.h"
#include "zel2/host/CHost.h"
#include "zel2/host/CHostLog.h"
#include "zel2/host/CPluginLibrary.h"
#include "zel2/host/pcmInput.h"

// The built zel2_wmf.dll as a guest in the test's process: loaded through the host kit over the
// stand-in runtime, with what a host can see of the process around it.
namespace zel2::test {

/// What the process holds at one moment, as a host could count it.
struct ProcessCensus {
    DWORD handles = 0;
    int threads = 0;
    /// The process's top-level and message-only windows, each as "class (thread id)".
    std::multiset<std::wstring> windows;
    /// The file names of the loaded modules, in lower case.
    std::set<std::wstring> modules;
    /// The names in the current folder, where the tests write.
    std::set<std::wstring> files;

    static ProcessCensus take();
};

/// What is in `now` but not in `before`, one item a line, for a failure message.
std::string added(const std::multiset<std::wstring>& before, const std::multiset<std::wstring>& now);
std::string added(const std::set<std::wstring>& before, const std::set<std::wstring>& now);

/// The windows of one thread of this process, top-level and message-only.
int windowsOfThread(DWORD thread);

/// Pumps the calling thread's messages as a busy user-interface thread does (TranslateMessage,
/// DispatchMessageW, and a message of its own posted whenever a timer fires), for about that long.
void pumpFor(std::chrono::milliseconds duration);

/// The modules of the plug-in that must go with it: the DLL itself and the resampler it loads.
inline constexpr const wchar_t* pluginModules[] = {host::CPluginLibrary::defaultFileName,
                                                   L"avcodec_qvt-57.dll"};

/// A decode request's format and the interleaved PCM that came.
struct Pcm {
    int rate = 0;
    int channels = 0;
    int bytesPerSample = 0;
    std::vector<unsigned char> bytes;
};

/// PCM held in memory, handed to the WMA writer.
class CPcmBytes final : public host::IPcmInput {
public:
    explicit CPcmBytes(const Pcm& pcm) : pcm_(pcm) {}
    int rate() const override { return pcm_.rate; }
    int channels() const override { return pcm_.channels; }
    int bytesPerSample() const override { return pcm_.bytesPerSample; }
    double seconds() const override;
    std::size_t read(void* data, std::size_t size) override;

private:
    const Pcm& pcm_;
    std::size_t position_ = 0;
};

/// The host's log, keeping every message with its level; any thread may write.
class RecordedLog {
public:
    /// A host log that records here, answering level 3 so that the bridge forwards everything.
    vora::P<host::CHostLog> makeLog();
    /// The messages of one level so far, in order.
    std::vector<std::string> at(int level) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, std::string>> messages_;
};

/// Keeps the stand-in loaded across the test, so that its counts can be read after the plug-in
/// is gone, and clears its failure rules on both ends.
class GuestTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The plug-in, loaded as zel2_host loads it, around the test's host.
    std::unique_ptr<host::CPluginLibrary> load() const;

    /// Reads a file through a source of the plug-in to its end; the test fails when it cannot.
    static Pcm decode(common::IZELPlugin& plugin, const std::wstring& path, int rate, int channels);
    /// Writes the PCM as WMA; the test fails when the writer refuses.
    void encode(common::IZELPlugin& plugin, const Pcm& pcm, const std::wstring& path) const;

    RecordedLog recorded;
    vora::P<host::CHostLog> log;
    vora::P<host::CHost> host;

private:
    HMODULE runtime_ = nullptr;
};

}  // namespace zel2::test
