/*
 * Supplies the tests with readers fed from memory and with measurements of what they decode. File
 * bytes are copied into a CMemoryStream, a reader opens that stream, and readAll gathers its
 * samples as interleaved 16-bit sound that pitch and level then analyse. Helpers report trouble
 * through non-fatal expectations and return an empty or null result, so callers have to check what
 * they get. After each test the fixture clears armed failures and checks that no object is left
 * alive.
 */
#include "standinSupport.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/media.h"
#include "zel2_standin/control.h"
#include "zel2_standin/sdkAdditions.h"

namespace zel2::standin::test {

// A missing file is reported but does not stop the test, and the result is then an empty vector.
std::vector<BYTE> fileBytes(const std::wstring& path) {
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    EXPECT_TRUE(file) << "missing file " << std::string(path.begin(), path.end());
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<BYTE> mediaBytes(const std::wstring& name) {
    return fileBytes(vora::test::mediaPath(name));
}

HRESULT CMemoryStream::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Only these two exact interfaces are answered. Even ISequentialStream, the base of IStream,
    // is refused.
    if (iid != __uuidof(IUnknown) && iid != __uuidof(IStream)) return E_NOINTERFACE;
    *out = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
}

ULONG CMemoryStream::Release() {
    // The new count is kept in a local because count_ is gone once the object has deleted itself.
    const ULONG left = --count_;
    if (left == 0) delete this;
    return left;
}

// Copies what is left, up to size. With 10 bytes and the position at 8, a read of 4 copies 2, sets
// read to 2 and returns S_FALSE. Failed reads are counted in reads_ too.
HRESULT CMemoryStream::Read(void* buffer, ULONG size, ULONG* read) {
    ++reads_;
    if (read) *read = 0;
    // Seek may put the position beyond the end, where a plain unsigned subtraction would wrap to a
    // huge number.
    const std::size_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    const std::size_t count = std::min<std::size_t>(size, available);
    // A read that touches the failing range fails as a whole, with nothing copied and the position
    // unmoved. With failFrom_ at 9, reading 2 bytes from 8 fails because 10 > 9.
    if (position_ + count > failFrom_) return STG_E_READFAULT;
    if (count) std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    if (read) *read = static_cast<ULONG>(count);
    return count == size ? S_OK : S_FALSE;
}

// Computes the target from the chosen base and refuses one before the start, leaving the position
// as it was. In a stream of 100 bytes, moving by -10 from the end gives 90. A target beyond the
// end is accepted, and reads there return no bytes.
HRESULT CMemoryStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) {
    const LONGLONG base = origin == STREAM_SEEK_SET   ? 0
                          : origin == STREAM_SEEK_CUR ? static_cast<LONGLONG>(position_)
                                                      : static_cast<LONGLONG>(bytes_.size());
    if (origin > STREAM_SEEK_END || base + move.QuadPart < 0) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<std::size_t>(base + move.QuadPart);
    if (position) position->QuadPart = position_;
    return S_OK;
}

HRESULT CMemoryStream::Stat(STATSTG* status, DWORD) {
    if (refuseStat_) return E_NOTIMPL;
    *status = {};
    // The status was zeroed above, so its name stays null and the caller has no string to free.
    status->type = STGTY_STREAM;
    status->cbSize.QuadPart = bytes_.size();
    return S_OK;
}

ComPtr<CMemoryStream> mediaStream(const std::wstring& name) {
    ComPtr<CMemoryStream> stream;
    *stream.GetAddressOf() = new CMemoryStream(mediaBytes(name));  // Attach would add a reference
    return stream;
}

ComPtr<IWMSyncReader> openReader(const std::wstring& name) {
    ComPtr<IWMSyncReader> reader;
    EXPECT_EQ(WMCreateSyncReader(nullptr, WMT_RIGHT_PLAYBACK, &reader), S_OK);
    if (!reader) return nullptr;
    // The temporary pointer to the stream is released when this statement ends. From then on the
    // stream lives only by the reference the reader took.
    const HRESULT opened = reader->OpenStream(mediaStream(name).Get());
    EXPECT_EQ(opened, S_OK) << "opening " << std::string(name.begin(), name.end());
    return SUCCEEDED(opened) ? reader : nullptr;
}

// Works like openReader but takes the path as it is, without looking it up among the media files.
ComPtr<IWMSyncReader> openFileReader(const std::wstring& path) {
    ComPtr<IWMSyncReader> reader;
    EXPECT_EQ(WMCreateSyncReader(nullptr, WMT_RIGHT_PLAYBACK, &reader), S_OK);
    if (!reader) return nullptr;
    ComPtr<CMemoryStream> stream;
    *stream.GetAddressOf() = new CMemoryStream(fileBytes(path));
    const HRESULT opened = reader->OpenStream(stream.Get());
    EXPECT_EQ(opened, S_OK) << "opening " << std::string(path.begin(), path.end());
    return SUCCEEDED(opened) ? reader : nullptr;
}

// Continues from the reader's current position, so repeated calls walk through a stream piece by
// piece. When the limit stops it, end stays S_OK.
Decoded readAll(IWMSyncReader* reader, WORD streamNumber, std::size_t limit) {
    Decoded decoded;
    while (decoded.samples.size() < limit) {
        ComPtr<INSSBuffer> sample;
        QWORD time = 0, duration = 0;
        DWORD flags = 0, output = 0;
        WORD number = 0;
        decoded.end =
            reader->GetNextSample(streamNumber, &sample, &time, &duration, &flags, &output, &number);
        // Anything but S_OK ends the loop, even another success code.
        if (decoded.end != S_OK) break;
        BYTE* data = nullptr;
        DWORD length = 0;
        EXPECT_EQ(sample->GetBufferAndLength(&data, &length), S_OK);
        // A stream number of 0 names no particular stream, so there is nothing to compare with.
        if (streamNumber) {
            EXPECT_EQ(number, streamNumber);
        }
        // Outputs count from 0 and streams from 1, so stream 1 has to arrive on output 0.
        EXPECT_EQ(output, number - 1u);
        decoded.samples.push_back({time, duration, length, flags});
        const auto* values = reinterpret_cast<const std::int16_t*>(data);
        // The length is in bytes and a value takes two, so 4096 bytes add 2048 values. They are
        // copied here because the sample is released at the end of each pass.
        decoded.pcm.insert(decoded.pcm.end(), values, values + length / 2);
    }
    return decoded;
}

PcmFormat outputFormat(IWMSyncReader* reader, DWORD output) {
    ComPtr<IWMOutputMediaProps> props;
    DWORD size = 0;
    // The first GetMediaType call only asks for the size, and the second fills a buffer of that
    // size.
    if (FAILED(reader->GetOutputProps(output, &props)) || FAILED(props->GetMediaType(nullptr, &size)))
        return {};
    std::vector<BYTE> buffer(size);
    auto* type = reinterpret_cast<WM_MEDIA_TYPE*>(buffer.data());
    // The format block may be read as a WAVEFORMATEX only when the type says so.
    if (FAILED(props->GetMediaType(type, &size)) || type->formattype != WMFORMAT_WaveFormatEx) return {};
    const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(type->pbFormat);
    return {wave->nSamplesPerSec, wave->nChannels};
}

// A pure tone changes sign twice per period, so half the crossings are its periods. For example,
// 880 crossings in 44100 frames at a rate of 44100 give 440 Hz. Zero counts as positive. The count
// must not be 0, and a range beyond the sound makes at() throw.
double pitch(const std::vector<std::int16_t>& pcm, int channels, int channel, std::size_t first,
             std::size_t count, DWORD rate) {
    int crossings = 0;
    for (std::size_t frame = first + 1; frame < first + count; ++frame) {
        const std::int16_t before = pcm.at((frame - 1) * channels + channel);
        const std::int16_t now = pcm.at(frame * channels + channel);
        if ((before < 0) != (now < 0)) ++crossings;
    }
    return crossings / 2.0 * rate / static_cast<double>(count);
}

double level(const std::vector<std::int16_t>& pcm, int channels, int channel) {
    double sum = 0;
    std::size_t frames = pcm.size() / channels;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        // Dividing by 32768 maps the lowest 16-bit value to exactly -1.0, so a full-scale sine
        // comes out near 0.707.
        const double value = pcm[frame * channels + channel] / 32768.0;
        sum += value * value;
    }
    return frames ? std::sqrt(sum / frames) : 0.0;
}

void expectNothingAlive() {
    EXPECT_EQ(liveObjects(), 0) << "alive:\n" << liveObjectNames();
}

void StandinTest::TearDown() {
    // Failures are cleared first, so a rule left by a test that stopped early cannot reach the
    // next one.
    clearFailures();
    expectNothingAlive();
}

}  // namespace zel2::standin::test
