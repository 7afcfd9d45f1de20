#include "zel2/wmf/CWMAFormat.h"

#include <gtest/gtest.h>
#include <nserror.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "support/ZelTestHost.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/streams/CMemoryBlock.h"
#include "vora/uri/CURI.h"
#include "zel2/audio/CAudioChunk.h"
#include "zel2/common/CZELError.h"
#include "zel2_standin/control.h"

namespace zel2::wmf {
namespace {

using standin::lastWriter;
using test::CTestHost;
using vora::test::toUtf8;

// The host log level at which these tests look for the writer's messages.
constexpr int levelTrace = 2;

/// Each test ends with nothing of the runtime alive and no failure armed.
class WMAFormat : public ::testing::Test {
protected:
    // Runs after the test's local writers are destroyed, so an object still counted here has
    // leaked. Failures are disarmed first, to keep them out of the next test.
    void TearDown() override {
        standin::clearFailures();
        EXPECT_EQ(standin::liveObjects(), 0) << standin::liveObjectNames();
    }

    /// A writer of the format into a file of the test's folder, removed first.
    vora::P<CWMAFormat> format(const char* name, int rate = 44100, int channels = 2, int bytes = 2) {
        // Without this a file left by an earlier run could pass for this one's output. The name is
        // widened character by character, which suits the plain ASCII names used here, and the
        // folder has to match the one in the URI below.
        DeleteFileW((L"C:\\tests\\wmf\\" + std::wstring(name, name + std::strlen(name))).c_str());
        uriText = std::string("file:///C:/tests/wmf/") + name;
        return vora::newObject<CWMAFormat>(host.get(), "zel2_wmf",
                                           vora::newObject<vora::CURI>(uriText.c_str()).get(), rate, channels,
                                           bytes);
    }

    vora::P<CTestHost> host = vora::newObject<CTestHost>();
    // The URI of the writer made last. Tests put it into expected messages, so format() must be
    // called before they build them.
    std::string uriText;
};

vora::P<audio::CAudioChunk> chunk(const std::vector<BYTE>& bytes) {
    // The start time of 123 s is far from the position of any chunk in these tests, so a writer
    // that used it would be noticed.
    return vora::newObject<audio::CAudioChunk>(
        123.0, vora::newObject<vora::CMemoryBlock>(static_cast<int>(bytes.size()), bytes.data()));
}

/// One second of a 440 Hz tone as 16-bit PCM.
std::vector<BYTE> second(int rate, int channels) {
    // One value for each channel of each frame: 22050 Hz mono gives 22050 values, or 44100 bytes.
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(rate * channels));
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(
            16000 * std::sin(2 * 3.14159265358979 * 440 * static_cast<double>(i / channels) / rate));
    const auto* bytes = reinterpret_cast<const BYTE*>(pcm.data());
    // A pointer cannot become a BYTE, so the braces select the range constructor, which copies the
    // bytes before pcm is destroyed.
    return {bytes, bytes + pcm.size() * 2};
}

std::string errorText(const vora::CException& error) {
    return toUtf8(error.getDescription());
}

TEST_F(WMAFormat, ChoosesTheFormatNearestTheBitRateOrTheQuality) {
    // The first four columns are the writer's settings, the last the codec format the stream must
    // get. A quality above 0 replaces the bit rate as the measure: 0.8 becomes 80, which is 5 from
    // quality 75 and 10 from 90, so 75 wins although 32 kbit/s was asked for.
    const struct {
        int rate;
        int channels;
        int bitrate;
        double quality;
        const char* format;
    } cases[] = {
        {44100, 2, 160000, 0, "160 kbit/s, 44100 Hz, stereo"},
        {44100, 1, 160000, 0, "160 kbit/s, 44100 Hz, mono"},    // the stereo twin has too many channels
        {48000, 2, 160000, 0, "160 kbit/s, 48000 Hz, stereo"},  // a higher rate up to the writer's
        {22050, 2, 160000, 0, "160 kbit/s, 32000 Hz, stereo"},  // a lower rate down to the writer's
        {96000, 2, 160000, 0, "160 kbit/s, 48000 Hz, stereo"},
        {44100, 2, 150000, 0, "160 kbit/s, 44100 Hz, stereo"},
        {44100, 2, 100000, 0, "96 kbit/s, 44100 Hz, stereo"},
        {44100, 2, 160000, 0.9, "quality 90, 44100 Hz, stereo (VBR)"},
        {44100, 1, 160000, 0.9, "quality 90, 44100 Hz, mono (VBR)"},
        {44100, 2, 32000, 0.8, "quality 75, 44100 Hz, stereo (VBR)"},  // by quality, whatever the bit rate
        {44100, 2, 160000, 0.95, "quality 98, 44100 Hz, stereo (VBR)"},
        {44100, 2, 160000, std::nan(""), "160 kbit/s, 44100 Hz, stereo"},  // no quality: by bit rate
    };
    for (const auto& [rate, channels, bitrate, quality, chosen] : cases) {
        SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels, " +
                     std::to_string(bitrate) + " bit/s, quality " + std::to_string(quality));
        const auto writer = format("choice.wma", rate, channels);
        // Both settings are made before open, which is where the format is chosen.
        writer->setBitrate(bitrate, 0, 0);
        writer->setVBRQuality(quality);
        writer->open();
        ASSERT_TRUE(writer->isOpen());
        auto report = lastWriter();
        EXPECT_EQ(report["stream1.codec"], "Windows Media Audio 9.2");  // the first name with a version
        EXPECT_EQ(report["stream1.format"], chosen);
        // The stream keeps the bit rate asked for, not that of the chosen format: 150000 stays
        // 150000 beside the 160 kbit/s format.
        EXPECT_EQ(report["stream1.bitrate"], std::to_string(bitrate));
        // The comparison is false for NaN as well, so that row expects no VBR, like a quality of
        // 0.
        EXPECT_EQ(report["stream1.property._VBRENABLED"], quality > 0 ? "1" : "0");
        EXPECT_EQ(report["stream1.property._VBRQUALITY"],
                  quality > 0 ? std::to_string(int(quality * 100)) : "");
        EXPECT_EQ(report["stream1.property._BMAX"], quality > 0 ? "0" : "");
        // The input describes the PCM the caller delivers, so it keeps 22050 Hz even where the
        // chosen format runs at 32000 Hz.
        EXPECT_EQ(report["input0.rate"], std::to_string(rate));
        EXPECT_EQ(report["input0.channels"], std::to_string(channels));
        EXPECT_EQ(report["input0.bits"], "16");
        writer->close();
        EXPECT_FALSE(writer->isOpen());
    }
    // Read again after the last close, since the state becomes "ended" only then.
    auto report = lastWriter();
    EXPECT_EQ(report["profile.name"], "Quorvant Custom Profile");
    EXPECT_EQ(report["profile.description"], "Quorvant Custom Profile");
    EXPECT_EQ(report["profile.version"], "0x00090000");
    EXPECT_EQ(report["output"], "C:\\tests\\wmf\\choice.wma");
    EXPECT_EQ(report["state"], "ended");
    // The log runs on through all rows, so its first entry comes from the first open.
    EXPECT_EQ(host->log->at(levelTrace).front(),
              "CWMAFormat: trying to open file:///C:/tests/wmf/choice.wma");
}

TEST(CWMAFormatChoice, TakesTheNearestFormatAndBreaksTiesByChannelsThenRate) {
    using Format = CWMAFormat::CodecFormat;
    // Builds a format that can be taken: it has both a bit rate and a wave format.
    const auto wave = [](DWORD bitrate, int channels, int rate, int quality = 0) {
        return Format{bitrate, true, channels, rate, quality};
    };
    // The two kinds that must be passed over, one without a bit rate and one without a wave
    // format.
    const Format noBitrate{std::nullopt, true, 2, 44100, 0};
    const Format noWave{160000, false, 0, 0, 0};
    // The wish holds bit rate, quality, whether quality decides, channels and rate.
    const CWMAFormat::FormatWish stereo{160000, 0, false, 2, 44100};
    const auto withRate = [&](int rate) { return CWMAFormat::FormatWish{160000, 0, false, 2, rate}; };
    const CWMAFormat::FormatWish mono{160000, 0, false, 1, 44100};
    const CWMAFormat::FormatWish quality90{160000, 90, true, 2, 44100};
    // The expected value is an index into the row's list, or -1 when no format can be taken. Equal
    // distances are settled by channels, where more is better up to the writer's count, and by
    // rate, where one at or above the writer's beats one below and the closest of those wins: for
    // 40000 Hz, 48000 beats 32000. A full tie leaves the earlier format in place.
    const struct {
        const char* what;
        std::vector<Format> formats;
        CWMAFormat::FormatWish wish;
        int chosen;
    } cases[] = {
        {"nothing to choose from", {}, stereo, -1},
        {"only formats that cannot be taken", {noBitrate, noWave}, stereo, -1},
        {"the nearest bit rate",
         {wave(128000, 2, 44100), wave(192000, 2, 44100), wave(160000, 2, 44100)},
         stereo,
         2},
        {"the first of two as near", {wave(150000, 2, 44100), wave(170000, 2, 44100)}, stereo, 0},
        {"a far one when it is the only one", {noBitrate, wave(999999, 1, 8000)}, stereo, 1},
        {"a nearer one that cannot be taken does not count", {wave(100000, 2, 44100), noWave}, stereo, 0},
        {"more channels, up to the writer's", {wave(160000, 1, 44100), wave(160000, 2, 44100)}, stereo, 1},
        {"more channels than the writer's", {wave(160000, 1, 44100), wave(160000, 2, 44100)}, mono, 0},
        {"fewer channels", {wave(160000, 2, 44100), wave(160000, 1, 48000)}, stereo, 0},
        {"a higher rate up to the writer's",
         {wave(160000, 2, 44100), wave(160000, 2, 48000)},
         withRate(48000),
         1},
        {"a higher rate beyond the writer's, over one below it",
         {wave(160000, 2, 32000), wave(160000, 2, 48000)},
         withRate(40000),
         1},
        {"a higher rate beyond the writer's, over one at it",
         {wave(160000, 2, 44100), wave(160000, 2, 48000)},
         stereo,
         0},
        {"a lower rate down to the writer's",
         {wave(160000, 2, 48000), wave(160000, 2, 44100)},
         withRate(32000),
         1},
        {"a lower rate below the writer's", {wave(160000, 2, 48000), wave(160000, 2, 32000)}, stereo, 0},
        {"the same channels and rate", {wave(160000, 2, 44100, 1), wave(160000, 2, 44100, 2)}, stereo, 0},
        {"by quality with VBR", {wave(160000, 2, 44100, 50), wave(32000, 2, 44100, 90)}, quality90, 1},
        {"by bit rate without", {wave(160000, 2, 44100, 50), wave(32000, 2, 44100, 90)}, stereo, 0},
        {"a tie in quality by channels",
         {wave(32000, 1, 44100, 88), wave(48000, 2, 44100, 92)},
         quality90,
         1},
    };
    for (const auto& [what, formats, wish, chosen] : cases)
        EXPECT_EQ(CWMAFormat::chooseFormat(formats, wish), chosen) << what;
}

TEST(CWMAFormatChoice, HoldsEveryQualityWithinTheScale) {
    // The quality is multiplied by 100 and loses its fraction, so 0.955 gives 95. Negative values
    // keep their sign. Converting a double outside the range of int is undefined in C++, hence the
    // limits at both ends and the 0 for NaN.
    const struct {
        double quality;
        int scaled;
    } cases[] = {{0.9, 90},
                 {0.955, 95},
                 {0.0, 0},
                 {-0.5, -50},
                 {std::nan(""), 0},
                 {1e300, INT_MAX},
                 {std::numeric_limits<double>::infinity(), INT_MAX},
                 {-1e300, INT_MIN},
                 {-std::numeric_limits<double>::infinity(), INT_MIN}};
    for (const auto& [quality, scaled] : cases)
        EXPECT_EQ(CWMAFormat::qualityOnScale(quality), scaled) << quality;
}

TEST_F(WMAFormat, ACodecWithoutVbrIsChosenByBitRateAndStillAsksForTheQuality) {
    // The codec answers "_VBRENABLED" as one without VBR does, once; "_PASSESUSED" goes through.
    standin::fail("IWMCodecInfo3::SetCodecEnumerationSetting", NS_E_UNSUPPORTED_PROPERTY, 0, 1);
    const auto writer = format("novbr.wma");
    writer->setVBRQuality(0.9);
    writer->open();
    auto report = lastWriter();
    // The quality cannot guide the choice here, so the default bit rate of 160000 does.
    EXPECT_EQ(report["stream1.format"], "160 kbit/s, 44100 Hz, stereo");
    // The stream's own properties still ask for VBR at quality 90, whatever the enumeration
    // answered.
    EXPECT_EQ(report["stream1.property._VBRENABLED"], "1");
    EXPECT_EQ(report["stream1.property._VBRQUALITY"], "90");
    EXPECT_EQ(report["stream1.property._RMAX"], "0");
    writer->close();
}

TEST_F(WMAFormat, EstimatesTheSizeFromTheBitRateAndWholeSeconds) {
    const auto writer = format("estimate.wma");
    // 160000 bit/s is 20000 bytes a second; 60.9 s counts as 60, and a fixed 45000 is added,
    // giving 1245000.
    EXPECT_EQ(writer->estimateSize(60.9), 20000 * 60 + 45000);
    // The division by 8 drops the remainder: 64001 bits give 8000 bytes a second. This rate also
    // holds for the extremes below.
    writer->setBitrate(64001, 0, 0);
    EXPECT_EQ(writer->estimateSize(2.0), 8000 * 2 + 45000);
    EXPECT_EQ(writer->estimateSize(0.5), 45000);
    // Any duration a host may ask for gives an estimate within 64 bits.
    const double infinity = std::numeric_limits<double>::infinity();
    // The fixed part is added even to a negative duration: -2 s gives -16000 + 45000 = 29000.
    // Results beyond 64 bits stop at the limit, while 1e15 s gives about 8e18 and still fits below
    // 9.22e18.
    const struct {
        double seconds;
        std::int64_t size;
    } extremes[] = {{std::nan(""), 45000},
                    {-2.0, -8000 * 2 + 45000},
                    {1e300, INT64_MAX},
                    {infinity, INT64_MAX},
                    {-1e300, INT64_MIN},
                    {-infinity, INT64_MIN},
                    {1152921504606846976.0, INT64_MAX},  // 2^60 s: the product is beyond 64 bits
                    {1e15, 8000LL * 1000000000000000 + 45000}};
    for (const auto& [seconds, size] : extremes) EXPECT_EQ(writer->estimateSize(seconds), size) << seconds;
}

TEST_F(WMAFormat, WritesChunksAtTheRunningTimeIntoAFileThatPlays) {
    const auto writer = format("running.wma", 22050, 1);
    writer->open();
    const std::vector<BYTE> oneSecond = second(22050, 1);  // rate x channels x bytes
    writer->writeAudioChunk(chunk(oneSecond).get());
    writer->writeAudioChunk(chunk(oneSecond).get());
    auto report = lastWriter();
    EXPECT_EQ(report["input0.samples"], "2");
    EXPECT_EQ(report["input0.firsttime"], "0");  // the chunks' own time (123 s) is not used
    // Times count in units of 100 ns, so the second chunk starts at 10000000, the one second of
    // sound before it.
    EXPECT_EQ(report["input0.lasttime"], "10000000");
    // The file is complete only after close, so it is read back after this point.
    writer->close();

    // The file plays for the two seconds through the runtime's reader.
    ComPtr<IWMSyncReader> reader;
    ASSERT_EQ(WMCreateSyncReader(nullptr, WMT_RIGHT_PLAYBACK, &reader), S_OK);
    ComPtr<IStream> file;
    // The file is loaded into memory because OpenStream takes an IStream. Sharing for reading
    // alone makes this open fail if a handle for writing is still held on the file.
    HANDLE handle = CreateFileW(L"C:\\tests\\wmf\\running.wma", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    std::vector<BYTE> bytes(GetFileSize(handle, nullptr));
    DWORD read = 0;
    ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(handle);
    // CreateStreamOnHGlobal needs a movable block, which has to be locked to get an address for
    // the copy.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    // TRUE hands the memory to the stream, which frees it on its last release, so it is not freed
    // here.
    ASSERT_EQ(CreateStreamOnHGlobal(memory, TRUE, &file), S_OK);
    ASSERT_EQ(reader->OpenStream(file.Get()), S_OK);
    QWORD end = 0;
    for (;;) {
        // Declared inside the loop so that each buffer is released before the next one is fetched.
        ComPtr<INSSBuffer> sample;
        QWORD time = 0, duration = 0;
        // Running out of samples is reported as a failure code, which ends the loop; end then
        // holds where the last sample stops.
        if (reader->GetNextSample(1, &sample, &time, &duration, nullptr, nullptr, nullptr) != S_OK) break;
        end = time + duration;
    }
    // The margin allows for encoded blocks that do not end exactly with the input.
    EXPECT_NEAR(static_cast<double>(end) / 1e7, 2.0, 0.15);
}

TEST_F(WMAFormat, OpeningAnOpenWriterDoesNothingAndEachFileStartsAtZero) {
    const auto writer = format("again.wma", 22050, 1);
    const std::vector<BYTE> oneSecond = second(22050, 1);
    writer->open();
    writer->writeAudioChunk(chunk(oneSecond).get());
    // Emptied so that the second open can be seen to log nothing, not even the line about trying
    // to open.
    host->log->writes.clear();
    writer->open();  // the same file goes on
    EXPECT_TRUE(host->log->writes.empty());
    writer->writeAudioChunk(chunk(oneSecond).get());
    EXPECT_EQ(lastWriter()["input0.samples"], "2");
    EXPECT_EQ(lastWriter()["input0.lasttime"], "10000000");
    writer->close();

    writer->open();  // a new file, from time 0
    writer->writeAudioChunk(chunk(oneSecond).get());
    writer->writeAudioChunk(chunk(oneSecond).get());
    EXPECT_EQ(lastWriter()["input0.samples"], "2");
    // A running time carried over from the first file would show as 20000000 here.
    EXPECT_EQ(lastWriter()["input0.firsttime"], "0");
    EXPECT_EQ(lastWriter()["input0.lasttime"], "10000000");
    writer->close();
}

TEST_F(WMAFormat, AFormatThatIsNotPositiveOrTooLargeForTheHeaderFailsTheOpen) {
    // The products decide as well as the single values. 32768 channels of 2 bytes make 65536 bytes
    // a frame, one more than 16 bits hold; 65536 x 65536 is 2^32, which would wrap to 0 in 32
    // bits; and 2147483647 Hz at 4 bytes a frame passes 2^32 bytes a second.
    const struct {
        int rate, channels, bytes;
        const char* message;
    } cases[] = {
        {0, 2, 2, "CWMAFormat: error 0 Hz, 2 channels, 2 bytes per sample (%s)"},
        {44100, -1, 2, "CWMAFormat: error 44100 Hz, -1 channels, 2 bytes per sample (%s)"},
        {44100, 2, 0, "CWMAFormat: error 44100 Hz, 2 channels, 0 bytes per sample (%s)"},
        // A frame's bytes must fit 16 bits, a second's 32.
        {44100, 32768, 2, "CWMAFormat: error 44100 Hz, 32768 channels, 2 bytes per sample (%s)"},
        {44100, 65536, 65536, "CWMAFormat: error 44100 Hz, 65536 channels, 65536 bytes per sample (%s)"},
        {2147483647, 2, 2, "CWMAFormat: error 2147483647 Hz, 2 channels, 2 bytes per sample (%s)"},
    };
    for (const auto& [rate, channels, bytes, message] : cases) {
        SCOPED_TRACE(message);
        const auto writer = format("format.wma", rate, channels, bytes);
        std::string expected = message;
        // The table cannot hold the URI, as uriText is set only once the writer exists.
        expected.replace(expected.find("%s"), 2, uriText);
        try {
            writer->open();
            ADD_FAILURE() << "no error";
        } catch (const common::CZELError& error) {
            EXPECT_EQ(errorText(error), expected);
        }
        EXPECT_EQ(host->log->at(levelTrace).back(), expected);
        EXPECT_FALSE(writer->isOpen());
        // The writer is still in scope, so the failed open itself must have released everything,
        // not the destructor.
        EXPECT_EQ(standin::liveObjects(), 0) << standin::liveObjectNames();
    }
}

TEST_F(WMAFormat, WritingBeforeOpenThrows) {
    const auto writer = format("closed.wma");
    try {
        writer->writeAudioChunk(chunk(second(44100, 2)).get());
        FAIL() << "no error";
    } catch (const common::CZELError& error) {
        // The message carries no URI, unlike those of the failures inside an open writer.
        EXPECT_EQ(errorText(error), "CWMAFormat: writeAudioChunk failed (format not open)");
    }
}

TEST_F(WMAFormat, AChunkThatCannotBeWrittenIsLoggedAndThrows) {
    // The calls stand in the order a chunk passes through them, from getting the buffer to handing
    // it over.
    const struct {
        const char* call;
        const char* message;
    } cases[] = {
        {"IWMWriter::AllocateSample", "CWMAFormat: error AllocateSample (file:///C:/tests/wmf/chunks.wma)"},
        {"INSSBuffer::GetBuffer", "CWMAFormat: error GetBuffer (file:///C:/tests/wmf/chunks.wma)"},
        {"INSSBuffer::SetLength", "CWMAFormat: error SetLength (file:///C:/tests/wmf/chunks.wma)"},
        {"IWMWriter::WriteSample", "CWMAFormat: error WriteSample (file:///C:/tests/wmf/chunks.wma)"},
    };
    const std::vector<BYTE> oneSecond = second(44100, 2);
    for (const auto& [call, message] : cases) {
        SCOPED_TRACE(call);
        const auto writer = format("chunks.wma");
        writer->open();
        // This chunk fills the first second, so the running time stands at 10000000 when the
        // failure comes.
        writer->writeAudioChunk(chunk(oneSecond).get());
        host->log->writes.clear();
        // Only one call fails, so the chunk written after it goes through with nothing to disarm.
        standin::fail(call, static_cast<HRESULT>(0x80070070), 0, 1);  // a full disk
        try {
            writer->writeAudioChunk(chunk(oneSecond).get());
            ADD_FAILURE() << "no error";
        } catch (const common::CZELError& error) {
            EXPECT_EQ(errorText(error), message);
        }
        // Compares the whole list: one failure makes one log line, with the same text as the
        // exception.
        EXPECT_EQ(host->log->at(levelTrace), std::vector<std::string>{message});
        // The chunk was lost; the running time did not move, and writing goes on.
        writer->writeAudioChunk(chunk(oneSecond).get());
        // Had the lost chunk moved the time, the last sample would start at 20000000.
        EXPECT_EQ(lastWriter()["input0.lasttime"], "10000000");
        writer->close();
    }
}

TEST_F(WMAFormat, CloseReleasesEverythingAndThenThrowsWhenEndingFailed) {
    const auto writer = format("ending.wma");
    writer->open();
    // Armed without a count, this lasts until TearDown, so it also meets the second writer below.
    standin::fail("IWMWriter::EndWriting", E_FAIL);
    try {
        writer->close();
        ADD_FAILURE() << "no error";
    } catch (const common::CZELError& error) {
        // The number is E_FAIL, 0x80004005, printed as a signed decimal.
        EXPECT_EQ(errorText(error),
                  "CWMAFormat: error EndWriting (file:///C:/tests/wmf/ending.wma) - result: -2147467259");
    }
    // The exception comes after the clean-up: the writer is already closed and its runtime objects
    // are gone.
    EXPECT_FALSE(writer->isOpen());
    EXPECT_EQ(standin::liveObjects(), 0) << standin::liveObjectNames();
    EXPECT_EQ(host->log->at(levelTrace).back(),
              "CWMAFormat: error EndWriting (file:///C:/tests/wmf/ending.wma) - result: -2147467259");

    // Destroying an open writer whose ending fails throws nothing.
    auto open = format("ending.wma");
    open->open();
    // Dropping the only reference runs the destructor. An exception leaving a destructor would
    // normally end the process, so the failed ending has to be held back there.
    EXPECT_NO_THROW(open = nullptr);
}

TEST_F(WMAFormat, AFailedStepOfOpeningIsLoggedWithItsLineAndClosesTheWriter) {
    // A value no real step returns by chance, so its signed form in a message shows that the armed
    // failure was the one reported.
    constexpr HRESULT kFailure = static_cast<HRESULT>(0x80041234);  // -2147216844
    // The rows follow the order of the steps in open. The middle column is the number of calls let
    // through before the failure, needed where an earlier step uses the same call.
    const struct {
        const char* call;
        int after;
        const char* message;
    } cases[] = {
        {"WMCreateWriter", 0, "CWMAFormat: error CreateWriter (%s) - result: -2147216844 line: 166"},
        {"IWMWriter::QueryInterface", 0,
         "CWMAFormat: error QueryInterface WriterAdvanced3 (%s) - result: -2147216844 line: 174"},
        {"IWMWriter::SetProfile", 0, "CWMAFormat: error SetProfile (%s) - result: -2147216844 line: 178"},
        // A profile that could not be built is refused at SetProfile.
        {"IWMProfile::AddStream", 0, "CWMAFormat: error SetProfile (%s) - result: -1072886842 line: 178"},
        {"IWMWriter::GetInputCount", 0,
         "CWMAFormat: error GetInputCount (%s) - result: -2147216844 line: 181"},
        {"IWMWriter::GetInputProps", 0,
         "CWMAFormat: error GetInputProps (%s) - result: -2147216844 line: 186"},
        {"IWMMediaProps::GetType", 0, "CWMAFormat: error GetType (%s) - result: -2147216844 line: 192"},
        // The first SetMediaType is the profile's stream's; the second the input's.
        {"IWMMediaProps::SetMediaType", 1,
         "CWMAFormat: error SetMediaType (%s) - result: -2147216844 line: 204"},
        {"IWMWriter::SetInputProps", 0,
         "CWMAFormat: error SetInputProps (%s) - result: -2147216844 line: 212"},
        {"IWMWriter::SetOutputFilename", 0,
         "CWMAFormat: error SetOutputFilename (%s) - result: -2147216844 line: 225"},
        {"IWMWriter::BeginWriting", 0, "CWMAFormat: error BeginWriting (%s) - result: -2147216844 line: 229"},
    };
    for (const auto& [call, after, message] : cases) {
        SCOPED_TRACE(call);
        const auto writer = format("opening.wma");
        std::string expected = message;
        expected.replace(expected.find("%s"), 2, uriText);
        // The AddStream row gets NS_E_INVALID_STREAM, which is the -1072886842 in its message; the
        // others get kFailure. Making one side a std::string compares the text and not the
        // pointers.
        standin::fail(call, call == std::string("IWMProfile::AddStream") ? NS_E_INVALID_STREAM : kFailure,
                      after);
        try {
            writer->open();
            ADD_FAILURE() << "no error";
        } catch (const common::CZELError& error) {
            EXPECT_EQ(errorText(error), expected);
        }
        // These failures have no count either, so they are disarmed before the next row builds its
        // writer.
        standin::clearFailures();
        EXPECT_EQ(host->log->at(levelTrace).back(), expected);
        EXPECT_FALSE(writer->isOpen());
        // Checked for each row, so a step that fails to give back what the steps before it made is
        // named by the trace.
        EXPECT_EQ(standin::liveObjects(), 0) << standin::liveObjectNames();
    }
}

TEST_F(WMAFormat, AnOutputPathTheSystemCannotTakeLeavesNothingOpen) {
    // The %00 in the URI stands for a null character, which a Windows path cannot hold.
    const auto writer = vora::newObject<CWMAFormat>(
        host.get(), "zel2_wmf", vora::newObject<vora::CURI>("file:///C:/tests/wmf/a%00b.wma").get(), 44100, 2,
        2);
    // The error is that of the URI conversion and not a CZELError, so the clean-up must not depend
    // on the exception's type.
    EXPECT_THROW(writer->open(), vora::CURIFormatError);
    EXPECT_FALSE(writer->isOpen());
    // Closing a writer that did not open is allowed and does nothing harmful.
    EXPECT_NO_THROW(writer->close());
}

TEST_F(WMAFormat, AFileThatMayNotBeWrittenIsAccessDenied) {
    // A folder already bearing the output's name keeps the file from being created. The result is
    // ignored, since a folder left by an earlier run serves as well.
    CreateDirectoryW(L"C:\\tests\\wmf\\folder.wma", nullptr);
    const auto writer = vora::newObject<CWMAFormat>(
        host.get(), "zel2_wmf", vora::newObject<vora::CURI>("file:///C:/tests/wmf/folder.wma").get(), 44100,
        2, 2);
    // Access denied, 0x80070005 or -2147024891 as a signed number, gets an exception type of its
    // own, while the log line keeps the form of the other failed steps.
    EXPECT_THROW(writer->open(), vora::CFileAccessDeniedError);
    EXPECT_FALSE(writer->isOpen());
    EXPECT_EQ(
        host->log->at(levelTrace).back(),
        "CWMAFormat: error BeginWriting (file:///C:/tests/wmf/folder.wma) - result: -2147024891 line: 229");
    // Removed at the end so that the folder does not stay in the shared test directory.
    RemoveDirectoryW(L"C:\\tests\\wmf\\folder.wma");
}

}  // namespace
}  // namespace zel2::wmf
