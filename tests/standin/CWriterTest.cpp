/*
 * Drives the Windows Media writing interfaces end to end: helpers build a one-stream profile, hand
 * it to a writer, name its output and feed it samples, and the tests then read the file back or
 * compare the writer's report from lastWriter(). The order is profile, output name, optional input
 * format, BeginWriting, samples, EndWriting, with an analysing pass in between where one was asked
 * for. Several tests fix what is refused outside that order, for unfit formats and for unwritable
 * paths. Writers sit in inner scopes, so that they are released before the file is opened again or
 * the count of living objects is checked.
 */
#include <windows.h>
#include <wmsdk.h>

#include <amvideo.h>
#include <nserror.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "standin/standinSupport.h"
#include "zel2_standin/control.h"
#include "zel2_standin/sdkAdditions.h"

namespace zel2::standin::test {
namespace {

using Writer = StandinTest;

// These are positions in the codec list, not identifiers. Codecs are counted separately for each
// media type, which is why kWma and kWmv are both 1, and formats are counted within one codec.
constexpr DWORD kWma = 1;                // "Windows Media Audio 9.2"
constexpr DWORD kStereo160 = 5;          // its "160 kbit/s, 44100 Hz, stereo"
constexpr DWORD kWmv = 1;                // "Windows Media Video 9"
// Times are in units of 100 nanoseconds, so 25 frames of 400000 make 10000000, one second.
constexpr LONGLONG kFrameTime = 400000;  // 25 frames a second

// Cuts each wide character down to one char without any conversion, so only ASCII text comes
// through unchanged. That is enough for trace messages and for paths made of ASCII names.
std::string narrow(const std::wstring& text) {
    return {text.begin(), text.end()};
}

/// A file in the test's current folder, removed first; its full Windows path.
std::wstring outputPath(const wchar_t* name) {
    // The name is resolved against the current folder at the time of the call, and the result has
    // to fit in MAX_PATH characters.
    wchar_t full[MAX_PATH];
    GetFullPathNameW(name, MAX_PATH, full, nullptr);
    // DeleteFileW refuses a read-only file, so the attributes are reset first. Neither result is
    // checked, because having no earlier file is the normal case; a folder of that name is left in
    // place.
    SetFileAttributesW(full, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(full);
    return full;
}

/// Interleaved PCM: channel c sounds at frequencies[c] (0: silence) at half scale.
std::vector<BYTE> tone(DWORD rate, WORD bits, const std::vector<double>& frequencies, double seconds) {
    // The channel count is the size of frequencies, so a silent channel still needs its 0 entry. A
    // fraction of a frame at the end is dropped.
    const std::size_t frames = static_cast<std::size_t>(rate * seconds);
    const std::size_t bytes = bits / 8;
    std::vector<BYTE> pcm(frames * frequencies.size() * bytes);
    BYTE* at = pcm.data();
    for (std::size_t frame = 0; frame < frames; ++frame) {
        for (const double frequency : frequencies) {
            const double value =
                0.5 * std::sin(2 * 3.14159265358979 * frequency * static_cast<double>(frame) / rate);
            // 8-bit PCM is unsigned with silence at 128, while wider samples are signed around 0.
            // At half scale the 8-bit values run from 64 to 192, since 63.5 rounds away from zero
            // to 64.
            if (bits == 8) {
                *at = static_cast<BYTE>(128 + std::lround(value * 127));
            } else {
                // The sample is computed once at 32 bits, and narrower depths keep its most
                // significant bytes. For 24 bits the shifts are 8, 16 and 24 for k = 0, 1 and 2;
                // for 16 bits they are 16 and 24.
                const auto full = static_cast<std::int32_t>(std::lround(value * 2147483647.0));
                // The top bytes of a 32-bit value, little-endian.
                for (std::size_t k = 0; k < bytes; ++k)
                    at[k] = static_cast<BYTE>(full >> (32 - 8 * (bytes - k)));
            }
            at += bytes;
        }
    }
    return pcm;
}

// Asks for the size with a null pointer first, then fetches the type into a buffer of that size.
// The returned pointer points into buffer, so the caller must keep the buffer alive and unresized
// while using it. The callers edit the format block in place and pass the same pointer to
// SetMediaType.
WM_MEDIA_TYPE* mediaType(IWMMediaProps& props, std::vector<BYTE>& buffer) {
    DWORD size = 0;
    EXPECT_EQ(props.GetMediaType(nullptr, &size), S_OK);
    buffer.assign(size, 0);
    auto* type = reinterpret_cast<WM_MEDIA_TYPE*>(buffer.data());
    EXPECT_EQ(props.GetMediaType(type, &size), S_OK);
    return type;
}

/// A profile of one stream made from a format of the codec list, as stream 1.
ComPtr<IWMProfile> profileOf(const GUID& type, DWORD codec, DWORD format, BOOL vbr = FALSE,
                             const std::function<void(IWMStreamConfig&)>& adjust = {}) {
    // This helper returns a value, so it has to use EXPECT: the ASSERT macros of GoogleTest return
    // without a value and compile only in void functions. Execution therefore goes on after a
    // failed check, and the null test further down guards the pointers.
    ComPtr<IWMProfileManager> manager;
    EXPECT_EQ(WMCreateProfileManager(&manager), S_OK);
    ComPtr<IWMCodecInfo3> codecs;
    EXPECT_EQ(manager.As(&codecs), S_OK);
    // The setting has to come before GetCodecFormat because it changes which formats the index
    // counts. Index 5 of the audio codec, for example, is the 160000 bit/s format without it and a
    // 176000 bit/s one with it.
    if (vbr) {
        EXPECT_EQ(codecs->SetCodecEnumerationSetting(type, codec, g_wszVBREnabled, WMT_TYPE_BOOL,
                                                     reinterpret_cast<const BYTE*>(&vbr), sizeof vbr),
                  S_OK);
    }
    ComPtr<IWMStreamConfig> config;
    EXPECT_EQ(codecs->GetCodecFormat(type, codec, format, &config), S_OK);
    ComPtr<IWMProfile> profile;
    EXPECT_EQ(manager->CreateEmptyProfile(WMT_VER_9_0, &profile), S_OK);
    if (!config || !profile) return nullptr;
    EXPECT_EQ(config->SetStreamNumber(1), S_OK);
    // The caller's changes are made before AddStream, so that the profile receives the stream
    // already adjusted.
    if (adjust) adjust(*config.Get());
    EXPECT_EQ(profile->AddStream(config.Get()), S_OK);
    return profile;
}

/// A video profile at a picture size, with key frames at least every spacing.
ComPtr<IWMProfile> videoProfile(LONG width, LONG height, LONGLONG spacing, DWORD bitrate = 300000) {
    // A failed ASSERT in this lambda leaves only the lambda. profileOf then still adds the stream
    // and returns the profile, with the failure recorded against the running test.
    return profileOf(WMMEDIATYPE_Video, kWmv, 0, FALSE, [&](IWMStreamConfig& config) {
        ComPtr<IWMVideoMediaProps> video;
        ASSERT_EQ(config.QueryInterface(IID_PPV_ARGS(&video)), S_OK);
        std::vector<BYTE> buffer;
        WM_MEDIA_TYPE* type = mediaType(*video.Get(), buffer);
        auto& info = *reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        // The right and bottom edges of a RECT are exclusive, so the whole picture is {0, 0,
        // width, height} without subtracting one.
        info.rcSource = info.rcTarget = {0, 0, width, height};
        info.AvgTimePerFrame = kFrameTime;
        ASSERT_EQ(video->SetMediaType(type), S_OK);
        ASSERT_EQ(video->SetMaxKeyFrameSpacing(spacing), S_OK);
        ASSERT_EQ(config.SetBitrate(bitrate), S_OK);
    });
}

/// A writer with the profile set and its output named.
ComPtr<IWMWriter> writerFor(IWMProfile* profile, const std::wstring& path) {
    ComPtr<IWMWriter> writer;
    EXPECT_EQ(WMCreateWriter(nullptr, &writer), S_OK);
    if (!writer) return nullptr;
    // A refused profile is recorded as a failure, yet the writer is still returned. Tests that
    // expect SetProfile to fail therefore create their writer directly instead of calling this
    // helper.
    EXPECT_EQ(writer->SetProfile(profile), S_OK);
    EXPECT_EQ(writer->SetOutputFilename(path.c_str()), S_OK);
    return writer;
}

/// Sets input 0 to PCM of the given shape.
HRESULT setPcmInput(IWMWriter& writer, DWORD rate, WORD channels, WORD bits) {
    // Starts from the input's current properties and changes only the PCM shape. The result of
    // SetInputProps is returned unchecked, so that callers can assert a refusal as well as
    // success.
    ComPtr<IWMInputMediaProps> props;
    EXPECT_EQ(writer.GetInputProps(0, &props), S_OK);
    std::vector<BYTE> buffer;
    WM_MEDIA_TYPE* type = mediaType(*props.Get(), buffer);
    auto& wave = *reinterpret_cast<WAVEFORMATEX*>(type->pbFormat);
    wave.nSamplesPerSec = rate;
    wave.nChannels = channels;
    wave.wBitsPerSample = bits;
    // The derived fields must agree with the three given ones. Stereo at 24 bits gives 2 * 24 / 8
    // = 6 bytes a frame, and at 44100 Hz 264600 bytes a second.
    wave.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    wave.nAvgBytesPerSec = rate * wave.nBlockAlign;
    // The properties object is expected to accept even shapes the writer will not take; the
    // refusal is looked for in SetInputProps below.
    EXPECT_EQ(props->SetMediaType(type), S_OK);
    return writer.SetInputProps(0, props.Get());
}

/// Writes bytes through AllocateSample as one sample.
HRESULT writeBytes(IWMWriter& writer, DWORD input, QWORD time, const BYTE* data, DWORD size,
                   bool preprocess = false) {
    ComPtr<INSSBuffer> sample;
    EXPECT_EQ(writer.AllocateSample(size, &sample), S_OK);
    BYTE* buffer = nullptr;
    EXPECT_EQ(sample->GetBuffer(&buffer), S_OK);
    // An empty sample may come with a null data pointer, which memcpy must not be given even for
    // zero bytes.
    if (size) std::memcpy(buffer, data, size);
    EXPECT_EQ(sample->SetLength(size), S_OK);
    // Both routes take the same kind of sample and the same time; only the interface differs.
    // PreprocessSample belongs to an analysing pass and WriteSample to the writing itself, and the
    // final HRESULT is left to the caller to judge.
    if (!preprocess) return writer.WriteSample(input, time, 0, sample.Get());
    ComPtr<IWMWriterPreprocess> preprocessor;
    EXPECT_EQ(writer.QueryInterface(IID_PPV_ARGS(&preprocessor)), S_OK);
    return preprocessor->PreprocessSample(input, time, 0, sample.Get());
}

/// Writes PCM in samples of a quarter second, at their true times.
void writePcm(IWMWriter& writer, const std::vector<BYTE>& pcm, DWORD bytesPerSecond) {
    // A quarter second has to come to a whole number of frames, since the writer refuses a sample
    // that ends inside one. At 44100 Hz, 16-bit stereo, the step is 176400 / 4 = 44100 bytes, or
    // 11025 frames.
    const std::size_t step = bytesPerSecond / 4;
    for (std::size_t at = 0; at < pcm.size(); at += step) {
        // The last sample is shorter when the data does not divide evenly. Two seconds at 22050
        // bytes a second give eight samples of 5512 bytes and a ninth of 4.
        const DWORD size = static_cast<DWORD>(std::min(step, pcm.size() - at));
        // The time comes from the byte offset and not from a running sum, so rounding does not
        // build up. In the 176400 bytes a second case the second sample starts at 44100 * 10000000
        // / 176400 = 2500000.
        ASSERT_EQ(writeBytes(writer, 0, at * kSecond / bytesPerSecond, pcm.data() + at, size), S_OK);
    }
}

/// A 32-bit picture whose pixels all have one value.
std::vector<BYTE> picture(LONG width, LONG height, std::uint32_t pixel) {
    // One 32-bit element per pixel leaves no padding between rows, so a 64 by 48 picture is
    // exactly 12288 bytes.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), pixel);
    const auto* bytes = reinterpret_cast<const BYTE*>(pixels.data());
    return {bytes, bytes + pixels.size() * 4};
}

/// The compressed samples of stream 1 of a written file.
Decoded packetsOf(const std::wstring& path) {
    ComPtr<IWMSyncReader> reader = openFileReader(path);
    if (!reader) return {};
    // Stream samples are asked for by stream number, which is 1 because profileOf numbers its only
    // stream so.
    EXPECT_EQ(reader->SetReadStreamSamples(1, TRUE), S_OK);
    return readAll(reader.Get(), 1);
}

// Runs each input shape through the same 44100 Hz stereo format, so that rate conversion, depth
// conversion and the mapping of one or six channels to two are all heard in the result. Pitch is
// compared rather than sample values, because the compression is lossy.
TEST_F(Writer, WritesAudioThatPlaysBackAtItsPitchFromEachInputFormat) {
    const struct {
        DWORD rate;
        WORD channels;
        WORD bits;
    } inputs[] = {{44100, 2, 16}, {22050, 1, 8}, {48000, 2, 24}, {44100, 6, 32}, {96000, 2, 16}};
    for (const auto& [rate, channels, bits] : inputs) {
        SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels, " +
                     std::to_string(bits) + " bits");
        const std::wstring path = outputPath(L"tone.wma");
        {
            // The inner scope releases the writer before the file is opened for reading.
            ComPtr<IWMWriter> writer = writerFor(profileOf(WMMEDIATYPE_Audio, kWma, kStereo160).Get(), path);
            ASSERT_TRUE(writer);
            ASSERT_EQ(setPcmInput(*writer.Get(), rate, channels, bits), S_OK);
            ASSERT_EQ(writer->BeginWriting(), S_OK);
            // Left 440 Hz; right 880 Hz, or, from mono, 440 Hz on both; further channels are quiet.
            std::vector<double> frequencies(channels, 0.0);
            frequencies[0] = 440;
            if (channels > 1) frequencies[1] = 880;
            writePcm(*writer.Get(), tone(rate, bits, frequencies, 2.0), rate * channels * bits / 8);
            ASSERT_EQ(writer->EndWriting(), S_OK);
        }
        ComPtr<IWMSyncReader> reader = openFileReader(path);
        ASSERT_TRUE(reader);
        const PcmFormat format = outputFormat(reader.Get(), 0);
        EXPECT_EQ(format.rate, 44100u);
        EXPECT_EQ(format.channels, 2);
        const Decoded decoded = readAll(reader.Get(), 1);
        // The decoded data has one element per channel sample, so a stereo frame takes two of
        // them. Two seconds should give about 88200 frames.
        const std::size_t frames = decoded.pcm.size() / 2;
        EXPECT_NEAR(frames / 44100.0, 2.0, 0.1);
        // The bound is 66150, which equals 22050 + 44100, the two figures passed to pitch below.
        // It is an ASSERT so that a short result stops the test before the pitch is measured.
        ASSERT_GT(frames, 88200u * 3 / 4);
        EXPECT_NEAR(pitch(decoded.pcm, 2, 0, 22050, 44100, 44100), 440, 5);
        EXPECT_NEAR(pitch(decoded.pcm, 2, 1, 22050, 44100, 44100), channels > 1 ? 880 : 440, 10);
        EXPECT_GT(level(decoded.pcm, 2, 0), 0.2);  // a sine at half scale has a level of 0.35
        EXPECT_LT(level(decoded.pcm, 2, 0), 0.45);
    }
}

TEST_F(Writer, WritesTheBitRateOfTheChosenFormat) {
    const struct {
        DWORD format;
        BOOL vbr;
        DWORD bitrate;
    } cases[] = {{kStereo160, FALSE, 160000}, {9, FALSE, 96000}, {5, TRUE, 176000}};  // quality 90
    for (const auto& [format, vbr, bitrate] : cases) {
        SCOPED_TRACE(bitrate);
        const std::wstring path = outputPath(L"rate.wma");
        {
            ComPtr<IWMWriter> writer = writerFor(profileOf(WMMEDIATYPE_Audio, kWma, format, vbr).Get(), path);
            ASSERT_TRUE(writer);
            ASSERT_EQ(writer->BeginWriting(), S_OK);
            // Input 0 is never set here, so the writer is used with the format it chose for
            // itself, and the test gives it 16-bit stereo at 44100 Hz.
            writePcm(*writer.Get(), tone(44100, 16, {440, 440}, 1.0), 44100 * 4);
            ASSERT_EQ(writer->EndWriting(), S_OK);
        }
        // The rate is checked in two places: in the writer's own report, and below in the profile
        // that the reader finds in the finished file.
        EXPECT_EQ(lastWriter()["stream1.encodedbitrate"], std::to_string(bitrate));
        ComPtr<IWMSyncReader> reader = openFileReader(path);
        ASSERT_TRUE(reader);
        ComPtr<IWMProfile> profile;
        ComPtr<IWMStreamConfig> config;
        ASSERT_EQ(reader.As(&profile), S_OK);
        // GetStream takes a position counted from 0, unlike the stream number, which is 1.
        ASSERT_EQ(profile->GetStream(0, &config), S_OK);
        DWORD written = 0;
        EXPECT_EQ(config->GetBitrate(&written), S_OK);
        EXPECT_EQ(written, bitrate);
    }
}

// Writes 2.4 seconds of video with a key frame spacing of one second, then checks the compressed
// samples for their count, times and key frames, and the reader's output properties for the
// picture size.
TEST_F(Writer, WritesVideoFramesAtTheirTimesWithKeyFramesBySpacing) {
    const std::wstring path = outputPath(L"frames.wmv");
    constexpr LONG width = 160, height = 120;
    {
        ComPtr<IWMWriter> writer = writerFor(videoProfile(width, height, kSecond).Get(), path);
        ASSERT_TRUE(writer);
        ASSERT_EQ(writer->BeginWriting(), S_OK);
        for (int frame = 0; frame < 60; ++frame) {
            // The shift is 0, 8 or 16 bits, giving red, green and blue in turn, so that
            // neighbouring frames always differ.
            const std::vector<BYTE> pixels = picture(width, height, 0x00FF0000u >> (frame % 3 * 8));
            ASSERT_EQ(writeBytes(*writer.Get(), 0, frame * kFrameTime, pixels.data(),
                                 static_cast<DWORD>(pixels.size())),
                      S_OK);
            ASSERT_EQ(writer->Flush(), S_OK);  // after every frame, as a caller may
        }
        ASSERT_EQ(writer->EndWriting(), S_OK);
    }
    // Reading compressed samples keeps the clean point flags, which mark the key frames. The count
    // is asserted first, because the expected positions below hold only for all 60 frames.
    const Decoded packets = packetsOf(path);
    ASSERT_EQ(packets.samples.size(), 60u);
    std::vector<std::size_t> keys;
    for (std::size_t i = 0; i < packets.samples.size(); ++i) {
        EXPECT_EQ(packets.samples[i].time, i * kFrameTime) << i;
        if (packets.samples[i].flags & WM_SF_CLEANPOINT) keys.push_back(i);
    }
    EXPECT_EQ(keys, (std::vector<std::size_t>{0, 25, 50}));  // one second is 25 frames

    ComPtr<IWMSyncReader> reader = openFileReader(path);
    ASSERT_TRUE(reader);
    ComPtr<IWMOutputMediaProps> props;
    ASSERT_EQ(reader->GetOutputProps(0, &props), S_OK);
    std::vector<BYTE> buffer;
    const auto& info = *reinterpret_cast<const VIDEOINFOHEADER*>(mediaType(*props.Get(), buffer)->pbFormat);
    EXPECT_EQ(info.bmiHeader.biWidth, width);
    EXPECT_EQ(info.bmiHeader.biHeight, height);
    EXPECT_EQ(info.bmiHeader.biCompression, MAKEFOURCC('W', 'M', 'V', '2'));
}

// Sends the same 30 frames twice, first through PreprocessSample and then through WriteSample, and
// expects only the second round in the file. The pass has to be announced with
// SetNumPreprocessingPasses and opened before its first sample, and closed before the first sample
// is written.
TEST_F(Writer, AnalysesInAFirstPassAndWritesInTheSecond) {
    const std::wstring path = outputPath(L"twopass.wmv");
    constexpr LONG width = 64, height = 48;
    constexpr int frames = 30;
    ComPtr<IWMWriter> writer = writerFor(videoProfile(width, height, 4 * kSecond).Get(), path);
    ASSERT_TRUE(writer);
    ComPtr<IWMWriterPreprocess> preprocessor;
    ASSERT_EQ(writer.As(&preprocessor), S_OK);
    ASSERT_EQ(writer->BeginWriting(), S_OK);
    DWORD passes = 0;
    ASSERT_EQ(preprocessor->GetMaxPreprocessingPasses(0, 0, &passes), S_OK);
    EXPECT_EQ(passes, 1u);
    ASSERT_EQ(preprocessor->SetNumPreprocessingPasses(0, 0, 1), S_OK);
    ASSERT_EQ(preprocessor->BeginPreprocessingPass(0, 0), S_OK);
    for (int pass = 0; pass < 2; ++pass) {
        for (int frame = 0; frame < frames; ++frame) {
            const std::vector<BYTE> pixels =
                picture(width, height, 0x00010101u * static_cast<std::uint32_t>(frame * 8));
            ASSERT_EQ(writeBytes(*writer.Get(), 0, frame * kFrameTime, pixels.data(),
                                 static_cast<DWORD>(pixels.size()), pass == 0),
                      S_OK);
        }
        if (pass == 0) {
            // The report can be read while the writer is still at work, which lets the test look
            // at the counts between the two passes.
            EXPECT_EQ(lastWriter()["input0.preprocessed"], std::to_string(frames));
            EXPECT_EQ(lastWriter()["input0.samples"], "0");  // the first pass writes nothing
            ASSERT_EQ(preprocessor->EndPreprocessingPass(0, 0), S_OK);
        }
    }
    ASSERT_EQ(writer->EndWriting(), S_OK);
    EXPECT_EQ(packetsOf(path).samples.size(), static_cast<std::size_t>(frames));
}

// Walks one writer through its states: without a profile, configured, writing with a pass still
// due, inside the pass, writing after it, and ended. In each state it tries calls that do not
// belong there, and it relies on every refusal leaving the state as it was, since the next valid
// call must still succeed.
TEST_F(Writer, RefusesCallsOutOfOrder) {
    const std::wstring path = outputPath(L"order.wmv");
    const std::vector<BYTE> pixels = picture(64, 48, 0);
    ComPtr<IWMWriter> writer;
    ASSERT_EQ(WMCreateWriter(nullptr, &writer), S_OK);
    ComPtr<IWMWriterPreprocess> preprocessor;
    ASSERT_EQ(writer.As(&preprocessor), S_OK);
    ComPtr<IWMWriterAdvanced3> advanced;
    EXPECT_EQ(writer.As(&advanced), S_OK);  // held by callers, not served
    DWORD count = 0;
    EXPECT_EQ(writer->GetInputCount(&count), NS_E_NOT_CONFIGURED);
    EXPECT_EQ(writer->SetOutputFilename(path.c_str()), S_OK);
    EXPECT_EQ(writer->BeginWriting(), NS_E_NOT_CONFIGURED);  // no profile
    ComPtr<IWMProfile> profile = videoProfile(64, 48, kSecond);
    ASSERT_EQ(writer->SetProfile(profile.Get()), S_OK);
    EXPECT_EQ(writeBytes(*writer.Get(), 0, 0, pixels.data(), static_cast<DWORD>(pixels.size())),
              NS_E_INVALID_REQUEST);
    EXPECT_EQ(writer->Flush(), NS_E_INVALID_REQUEST);
    EXPECT_EQ(writer->EndWriting(), NS_E_INVALID_REQUEST);
    EXPECT_EQ(preprocessor->BeginPreprocessingPass(0, 0), NS_E_INVALID_REQUEST);
    // Two passes are refused because the writer offers one at most. A single pass may be requested
    // before BeginWriting, and the request stays in force after it.
    EXPECT_EQ(preprocessor->SetNumPreprocessingPasses(0, 0, 2), NS_E_INVALID_NUM_PASSES);
    ASSERT_EQ(preprocessor->SetNumPreprocessingPasses(0, 0, 1), S_OK);

    ASSERT_EQ(writer->BeginWriting(), S_OK);
    EXPECT_EQ(writer->BeginWriting(), NS_E_INVALID_REQUEST);
    EXPECT_EQ(writer->SetProfile(profile.Get()), NS_E_INVALID_REQUEST);
    EXPECT_EQ(writer->SetOutputFilename(path.c_str()), NS_E_INVALID_REQUEST);
    // A pass was asked for: no sample is written before it, none is analysed outside it.
    EXPECT_EQ(writeBytes(*writer.Get(), 0, 0, pixels.data(), static_cast<DWORD>(pixels.size())),
              NS_E_INVALID_REQUEST);
    EXPECT_EQ(writeBytes(*writer.Get(), 0, 0, pixels.data(), static_cast<DWORD>(pixels.size()), true),
              NS_E_INVALID_REQUEST);
    EXPECT_EQ(preprocessor->EndPreprocessingPass(0, 0), NS_E_INVALID_REQUEST);
    ASSERT_EQ(preprocessor->BeginPreprocessingPass(0, 0), S_OK);
    EXPECT_EQ(preprocessor->BeginPreprocessingPass(0, 0), NS_E_INVALID_REQUEST);
    EXPECT_EQ(writeBytes(*writer.Get(), 0, 0, pixels.data(), static_cast<DWORD>(pixels.size())),
              NS_E_INVALID_REQUEST);
    // Input 1 does not exist, so the error is about the argument and not the order of calls. The
    // pass remains open, as the successful EndPreprocessingPass shows.
    EXPECT_EQ(writeBytes(*writer.Get(), 1, 0, pixels.data(), static_cast<DWORD>(pixels.size()), true),
              E_INVALIDARG);
    ASSERT_EQ(preprocessor->EndPreprocessingPass(0, 0), S_OK);
    EXPECT_EQ(preprocessor->BeginPreprocessingPass(0, 0), NS_E_INVALID_REQUEST);  // one pass only
    EXPECT_EQ(preprocessor->SetNumPreprocessingPasses(0, 0, 1), NS_E_INVALID_REQUEST);
    EXPECT_EQ(writeBytes(*writer.Get(), 0, 0, pixels.data(), static_cast<DWORD>(pixels.size())), S_OK);
    EXPECT_EQ(writer->EndWriting(), S_OK);
    EXPECT_EQ(writer->EndWriting(), NS_E_INVALID_REQUEST);
    EXPECT_EQ(lastWriter()["state"], "ended");
}

// Separates the places where a refusal happens: an unusable profile in SetProfile, an unusable
// input format in SetInputProps, and a sample of the wrong size in WriteSample. After refusals of
// the last two kinds the writer has to remain usable.
TEST_F(Writer, RefusesIncompleteProfilesAndFormatsItCannotTake) {
    ComPtr<IWMProfileManager> manager;
    ASSERT_EQ(WMCreateProfileManager(&manager), S_OK);
    ComPtr<IWMProfile> empty, untyped;
    ASSERT_EQ(manager->CreateEmptyProfile(WMT_VER_9_0, &empty), S_OK);
    ASSERT_EQ(manager->CreateEmptyProfile(WMT_VER_9_0, &untyped), S_OK);
    ComPtr<IWMStreamConfig> bare;
    // AddStream accepts a stream that was given no media type; the gap only counts when a writer
    // is asked to take the profile.
    ASSERT_EQ(untyped->CreateNewStream(WMMEDIATYPE_Audio, &bare), S_OK);
    ASSERT_EQ(untyped->AddStream(bare.Get()), S_OK);
    // Changes a stream's media type in place through its properties. SetMediaType is expected to
    // accept the altered type, so that SetProfile is the call that finds it unfit.
    auto setType = [](IWMStreamConfig& config, const std::function<void(WM_MEDIA_TYPE&)>& change) {
        ComPtr<IWMMediaProps> props;
        ASSERT_EQ(config.QueryInterface(IID_PPV_ARGS(&props)), S_OK);
        std::vector<BYTE> buffer;
        WM_MEDIA_TYPE* type = mediaType(*props.Get(), buffer);
        change(*type);
        ASSERT_EQ(props->SetMediaType(type), S_OK);
    };
    const struct {
        const char* what;
        ComPtr<IWMProfile> profile;
        HRESULT result;
    } profiles[] = {
        {"no stream", empty, NS_E_INVALIDPROFILE},
        {"a stream without a media type", untyped, NS_E_INVALIDPROFILE},
        {"a bit rate the codec does not list",
         profileOf(WMMEDIATYPE_Audio, kWma, 0, FALSE,
                   [&](IWMStreamConfig& config) {
                       setType(config, [](WM_MEDIA_TYPE& type) {
                           reinterpret_cast<WAVEFORMATEX*>(type.pbFormat)->nAvgBytesPerSec = 12345;
                       });
                   }),
         NS_E_INVALID_OUTPUT_FORMAT},
        {"an odd width", videoProfile(63, 48, kSecond), NS_E_INVALID_OUTPUT_FORMAT},
        {"no frame duration",
         profileOf(WMMEDIATYPE_Video, kWmv, 0, FALSE,
                   [&](IWMStreamConfig& config) {
                       setType(config, [](WM_MEDIA_TYPE& type) {
                           reinterpret_cast<VIDEOINFOHEADER*>(type.pbFormat)->AvgTimePerFrame = 0;
                       });
                   }),
         NS_E_INVALID_OUTPUT_FORMAT},
    };
    for (const auto& [what, profile, result] : profiles) {
        ComPtr<IWMWriter> writer;
        ASSERT_EQ(WMCreateWriter(nullptr, &writer), S_OK);
        EXPECT_EQ(writer->SetProfile(profile.Get()), result) << what;
    }

    ComPtr<IWMWriter> audio =
        writerFor(profileOf(WMMEDIATYPE_Audio, kWma, kStereo160).Get(), outputPath(L"refused.wma"));
    ASSERT_TRUE(audio);
    EXPECT_EQ(setPcmInput(*audio.Get(), 44100, 2, 12), NS_E_INVALID_INPUT_FORMAT);
    EXPECT_EQ(setPcmInput(*audio.Get(), 500, 2, 16), NS_E_INVALID_INPUT_FORMAT);
    EXPECT_EQ(setPcmInput(*audio.Get(), 44100, 9, 16), NS_E_INVALID_INPUT_FORMAT);
    // Stereo at 24 bits makes a frame of 6 bytes, so the 9 bytes below are one and a half frames
    // and the 12 bytes are two.
    ASSERT_EQ(setPcmInput(*audio.Get(), 44100, 2, 24), S_OK);
    ASSERT_EQ(audio->BeginWriting(), S_OK);
    const BYTE bytes[12] = {};
    EXPECT_EQ(writeBytes(*audio.Get(), 0, 0, bytes, 9), E_INVALIDARG);  // a frame and a half
    EXPECT_EQ(writeBytes(*audio.Get(), 0, 0, bytes, 12), S_OK);         // any whole number of frames
    EXPECT_EQ(audio->EndWriting(), S_OK);

    ComPtr<IWMWriter> video = writerFor(videoProfile(64, 48, kSecond).Get(), outputPath(L"refused.wmv"));
    ASSERT_TRUE(video);
    ComPtr<IWMInputMediaProps> input;
    ASSERT_EQ(video->GetInputProps(0, &input), S_OK);
    std::vector<BYTE> buffer;
    WM_MEDIA_TYPE* type = mediaType(*input.Get(), buffer);
    auto& info = *reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat);
    EXPECT_EQ(info.bmiHeader.biBitCount, 32);
    EXPECT_EQ(info.bmiHeader.biHeight, 48);  // bottom-up
    // The input would then be half as wide as the 64 pixel stream. The changed properties are
    // accepted on their own and refused by SetInputProps, after which the writer still begins with
    // its earlier format.
    info.bmiHeader.biWidth = 32;
    ASSERT_EQ(input->SetMediaType(type), S_OK);
    EXPECT_EQ(video->SetInputProps(0, input.Get()), NS_E_INVALID_INPUT_FORMAT);
    ASSERT_EQ(video->BeginWriting(), S_OK);
    const std::vector<BYTE> pixels = picture(64, 48, 0);
    // One pixel is missing: 12284 bytes where a full 64 by 48 picture has 12288. Ending afterwards
    // succeeds although no sample was written.
    EXPECT_EQ(writeBytes(*video.Get(), 0, 0, pixels.data(), static_cast<DWORD>(pixels.size()) - 4),
              E_INVALIDARG);
    EXPECT_EQ(video->EndWriting(), S_OK);
}

// SetOutputFilename accepts all three paths; the file is opened, and the error reported, in
// BeginWriting. A name that is a folder and a file held by someone else give the same result,
// while a missing folder keeps its own error.
TEST_F(Writer, AnOutputThatCannotBeWrittenIsAccessDenied) {
    const std::wstring folder = outputPath(L"a-folder.wma");
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring held = outputPath(L"held.wma");
    HANDLE holder =
        CreateFileW(held.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    const struct {
        std::wstring path;
        HRESULT result;
    } cases[] = {
        {folder, E_ACCESSDENIED},
        {held, E_ACCESSDENIED},
        {outputPath(L"no-such-folder\\a.wma"), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
    };
    for (const auto& [path, result] : cases) {
        ComPtr<IWMWriter> writer = writerFor(profileOf(WMMEDIATYPE_Audio, kWma, kStereo160).Get(), path);
        ASSERT_TRUE(writer);
        EXPECT_EQ(writer->BeginWriting(), result) << narrow(path);
        EXPECT_EQ(writer->EndWriting(), NS_E_INVALID_REQUEST);  // it never began
    }
    CloseHandle(holder);
    RemoveDirectoryW(folder.c_str());
}

// Compares the report with the values given to the profile and the writer, after the writer itself
// has been released.
TEST_F(Writer, ReportsWhatItWasToldAndOutlivesTheWriter) {
    const std::wstring path = outputPath(L"report.wmv");
    ComPtr<IWMProfile> profile = videoProfile(160, 120, 6 * kSecond, 500000);
    ASSERT_TRUE(profile);
    ASSERT_EQ(profile->SetName(L"Reported"), S_OK);  // after AddStream, before SetProfile: it counts
    {
        ComPtr<IWMWriter> writer = writerFor(profile.Get(), path);
        ASSERT_TRUE(writer);
        ASSERT_EQ(writer->BeginWriting(), S_OK);
        const std::vector<BYTE> pixels = picture(160, 120, 0x00808080);
        for (int frame = 0; frame < 3; ++frame)
            ASSERT_EQ(writeBytes(*writer.Get(), 0, 1000 + frame * kFrameTime, pixels.data(),
                                 static_cast<DWORD>(pixels.size())),
                      S_OK);
        ASSERT_EQ(profile->SetName(L"Too late"), S_OK);  // the writer holds its own copy
        ASSERT_EQ(writer->EndWriting(), S_OK);
    }
    std::map<std::string, std::string> report = lastWriter();
    // The table below keeps a pointer into this string, so the string has to live as long as the
    // table does.
    const std::string output = narrow(path);
    const std::pair<const char*, const char*> expected[] = {
        {"state", "ended"},
        {"output", output.c_str()},
        {"profile.name", "Reported"},
        {"profile.version", "0x00090000"},
        {"streams", "1"},
        {"stream1.type", "video"},
        {"stream1.codec", "Windows Media Video 9"},
        {"stream1.bitrate", "500000"},
        {"stream1.keyframespacing", "60000000"},
        {"stream1.media.width", "160"},
        {"stream1.media.avgtimeperframe", "400000"},
        {"input0.compression", "RGB"},
        {"input0.bits", "32"},
        {"input0.samples", "3"},
        {"input0.firsttime", "1000"},
        {"input0.lasttime", "801000"},
    };
    // The last time expected is 1000 + 2 * 400000 = 801000, so the start offset is kept and not
    // moved to zero. A key missing from the report reads as an empty string and fails under its
    // own name.
    for (const auto& [key, value] : expected) EXPECT_EQ(report[key], value) << key;
}

// Each served call of the writing half fails as asked, and what failed leaves nothing alive.
TEST_F(Writer, EachServedCallCanFail) {
    // The top bit is set, so FAILED() holds for it.
    constexpr HRESULT kFailure = static_cast<HRESULT>(0x80041234);
    const std::wstring path = outputPath(L"failing.wma");
    const std::vector<BYTE> pcm = tone(44100, 16, {440, 440}, 0.1);
    // Each entry makes the named call and returns its result, checking any preparation itself. It
    // is run twice on one writer, so it must leave the writer in a state from which it can start
    // again.
    const struct {
        const char* call;
        std::function<HRESULT(IWMWriter&)> make;
    } cases[] = {
        {"WMCreateProfileManager",
         [](IWMWriter&) {
             ComPtr<IWMProfileManager> manager;
             return WMCreateProfileManager(&manager);
         }},
        {"IWMWriter::SetOutputFilename",
         [&](IWMWriter& writer) { return writer.SetOutputFilename(path.c_str()); }},
        {"IWMWriter::SetInputProps", [](IWMWriter& writer) { return setPcmInput(writer, 44100, 2, 16); }},
        {"IWMWriter::BeginWriting", [](IWMWriter& writer) { return writer.BeginWriting(); }},
        {"IWMWriter::AllocateSample",
         [](IWMWriter& writer) {
             ComPtr<INSSBuffer> sample;
             return writer.AllocateSample(16, &sample);
         }},
        {"IWMWriter::WriteSample",
         [&](IWMWriter& writer) {
             EXPECT_EQ(writer.BeginWriting(), S_OK);
             const HRESULT result = writeBytes(writer, 0, 0, pcm.data(), static_cast<DWORD>(pcm.size()));
             // Writing is ended even after a failed sample, so that BeginWriting can succeed on
             // the second run.
             writer.EndWriting();
             return result;
         }},
        {"IWMWriter::EndWriting",
         [](IWMWriter& writer) {
             EXPECT_EQ(writer.BeginWriting(), S_OK);
             const HRESULT result = writer.EndWriting();
             if (FAILED(result)) {
                 EXPECT_EQ(writer.EndWriting(), S_OK);  // failed so, it is still writing
             }
             return result;
         }},
        {"IWMWriter::QueryInterface",
         [](IWMWriter& writer) {
             ComPtr<IWMWriterPreprocess> preprocessor;
             return writer.QueryInterface(IID_PPV_ARGS(&preprocessor));
         }},
        {"IWMCodecInfo3::SetCodecEnumerationSetting",
         [](IWMWriter&) {
             ComPtr<IWMProfileManager> manager;
             ComPtr<IWMCodecInfo3> codecs;
             EXPECT_EQ(WMCreateProfileManager(&manager), S_OK);
             EXPECT_EQ(manager.As(&codecs), S_OK);
             const DWORD passes = 1;
             return codecs->SetCodecEnumerationSetting(WMMEDIATYPE_Audio, 1, g_wszNumPasses, WMT_TYPE_DWORD,
                                                       reinterpret_cast<const BYTE*>(&passes), sizeof passes);
         }},
        {"IWMPropertyVault::SetProperty",
         [](IWMWriter&) {
             ComPtr<IWMStreamConfig> config;
             ComPtr<IWMProfile> profile = profileOf(WMMEDIATYPE_Audio, kWma, 0);
             EXPECT_EQ(profile->GetStream(0, &config), S_OK);
             ComPtr<IWMPropertyVault> vault;
             EXPECT_EQ(config.As(&vault), S_OK);
             BOOL on = TRUE;
             return vault->SetProperty(g_wszVBREnabled, WMT_TYPE_BOOL, reinterpret_cast<BYTE*>(&on),
                                       sizeof on);
         }},
    };
    for (const auto& [call, make] : cases) {
        SCOPED_TRACE(call);
        {
            ComPtr<IWMWriter> writer = writerFor(profileOf(WMMEDIATYPE_Audio, kWma, kStereo160).Get(), path);
            ASSERT_TRUE(writer);
            // The failure is armed only after the writer is ready, because building it already
            // uses some of the listed calls, such as WMCreateProfileManager and SetOutputFilename,
            // and would use the failure up.
            fail(call, kFailure, 0, 1);
            EXPECT_EQ(make(*writer.Get()), kFailure);
            EXPECT_EQ(make(*writer.Get()), S_OK);  // failed once only, then it goes through
        }
        clearFailures();
        // This comes after the scope has released the writer, so anything still alive was left
        // behind by the failed call or the one that followed. Some entries leave the writer begun,
        // so releasing it without EndWriting is covered too.
        expectNothingAlive();
    }
}

}  // namespace
}  // namespace zel2::standin::test
