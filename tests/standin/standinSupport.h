#pragma once

// Shared fixtures of the stand-in's tests: an IStream over memory, a reader opened on a media file,
// whole-stream decoding, and the pitch and level of decoded sound.

#include <windows.h>
#include <wmsdk.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wrl/client.h>

namespace zel2::standin::test {

using Microsoft::WRL::ComPtr;

/// The bytes of a media file of tests/media/make-media.
std::vector<BYTE> mediaBytes(const std::wstring& name);

/// An IStream over a copy of some bytes, with the few traits of a caller's stream: it answers no
/// QueryInterface but IUnknown and IStream, counts its references and reads, and can be told to
/// fail reading beyond an offset or to refuse Stat. One thread at a time.
class CMemoryStream final : public IStream {
public:
    explicit CMemoryStream(std::vector<BYTE> bytes) : bytes_(std::move(bytes)) {}

    /// Read fails with STG_E_READFAULT for any byte at or beyond offset.
    void failReadingFrom(std::size_t offset) { failFrom_ = offset; }
    void refuseStat() { refuseStat_ = true; }
    /// The count of references, the creator's included.
    ULONG references() const { return count_; }
    int reads() const { return reads_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++count_; }
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* status, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

private:
    std::vector<BYTE> bytes_;
    std::size_t position_ = 0;
    std::size_t failFrom_ = SIZE_MAX;
    bool refuseStat_ = false;
    std::atomic<ULONG> count_{1};
    int reads_ = 0;
};

/// The bytes of any file, by its Windows path.
std::vector<BYTE> fileBytes(const std::wstring& path);

/// A new memory stream over a media file, owned by the pointer.
ComPtr<CMemoryStream> mediaStream(const std::wstring& name);

/// A reader with the media file open on a memory stream; fails the test when it cannot open it.
ComPtr<IWMSyncReader> openReader(const std::wstring& name);

/// A reader with a file open on a memory stream over its bytes (so that the file itself stays free);
/// fails the test when it cannot open it.
ComPtr<IWMSyncReader> openFileReader(const std::wstring& path);

/// What GetNextSample gave for one sample.
struct SampleInfo {
    QWORD time;
    QWORD duration;
    DWORD bytes;
    DWORD flags;
};

/// The decoded sound of one stream, and how it came.
struct Decoded {
    std::vector<std::int16_t> pcm;  // interleaved
    std::vector<SampleInfo> samples;
    HRESULT end = S_OK;  // the result that ended reading
};

/// Reads samples of streamNumber until GetNextSample fails, at most limit samples.
Decoded readAll(IWMSyncReader* reader, WORD streamNumber, std::size_t limit = SIZE_MAX);

/// The rate and channels of a reader's output from its WAVEFORMATEX; zero when there is none.
struct PcmFormat {
    DWORD rate = 0;
    WORD channels = 0;
};
PcmFormat outputFormat(IWMSyncReader* reader, DWORD output);

/// The pitch of one channel of interleaved sound over frames [first, first + count), in hertz, from
/// its zero crossings: good for the pure tones of the media files.
double pitch(const std::vector<std::int16_t>& pcm, int channels, int channel, std::size_t first,
             std::size_t count, DWORD rate);
/// The root-mean-square level of one channel, as a fraction of full scale.
double level(const std::vector<std::int16_t>& pcm, int channels, int channel);

/// Fails the current test, naming them, when stand-in objects are still alive.
void expectNothingAlive();

/// Tests that must leave no object of the stand-in alive, and no failure armed.
class StandinTest : public ::testing::Test {
protected:
    void TearDown() override;
};

constexpr QWORD kSecond = 10'000'000;

}  // namespace zel2::standin::test
