/*
 * Runs CWMASource over media files and checks what comes out of it: sample counts, chunk times,
 * pitches, log lines and errors. The fixture's make builds a source for a file and a requested
 * rate, channel count and sample size; a test opens it, decode pulls chunks into one list of times
 * and one of samples, and frequencyOf turns those samples into a pitch. Failures of single runtime
 * calls are armed by name through standin::fail and must be cleared again with clearFailures.
 * TearDown drops the source before it counts the runtime's live objects, so a fixture test also
 * fails when something leaks.
 */
#include "zel2/wmf/CWMASource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "support/ZelTestHost.h"
#include "support/sound.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/uri/CURI.h"
#include "zel2/common/CZELError.h"
#include "zel2_standin/control.h"

namespace zel2::wmf {
namespace {

using test::CTestHost;
using vora::test::toUtf8;

constexpr double frame = 2048.0 / 44100.0;  // what one decoded sample of the WMA files lasts, at most
// The WMA decoder gives nothing for the first packet, so the first sample starts a little later.
constexpr double firstWmaTime = 0.1;

vora::P<vora::IURI> mediaUri(const char* name) {
    return vora::newObject<vora::CURI>(vora::String("file:///C:/tests/media/") + name);
}

/// What a source delivered until it gave no chunk.
struct Decoded {
    // One entry per chunk, so its size is the chunk count; samples runs on across chunks, and its
    // size divided by channels and rate gives seconds.
    std::vector<double> times;
    std::vector<std::int16_t> samples;  // 16-bit, interleaved
    int chunks() const { return static_cast<int>(times.size()); }
};

// A missing chunk may mean the end, an error or a source that is not open, so callers check
// isEndOfStream or the log to tell which. The limit is tested before the next chunk is asked for:
// decode(source, 3) takes exactly three, and a later call goes on with the fourth.
Decoded decode(common::IAudioSource& source, int maxChunks = std::numeric_limits<int>::max()) {
    Decoded decoded;
    while (decoded.chunks() < maxChunks) {
        const auto chunk = source.getNextAudioChunk();
        if (!chunk) break;
        decoded.times.push_back(chunk->getTime());
        // getSize counts bytes and a sample takes two, hence the / 2 below. This holds only for
        // sources made with 2 bytes a sample.
        const auto* at = static_cast<const std::int16_t*>(chunk->getData());
        decoded.samples.insert(decoded.samples.end(), at, at + chunk->getSize() / 2);
    }
    return decoded;
}

/// The pitch of one channel of interleaved 16-bit samples, over frames from first on (all when 0).
double frequencyOf(const std::vector<std::int16_t>& samples, int channels, int channel, int rate,
                   std::size_t first = 0, std::size_t frames = 0) {
    // fromPcm takes its size in bytes, while first and frames count frames, not single samples. At
    // 44100 Hz, first 2000 and frames 8000 cover 0.045 to 0.227 s, however many channels there
    // are.
    const test::Sound sound = test::fromPcm(samples.data(), samples.size() * 2, rate, channels, 2);
    const double from = static_cast<double>(first) / rate;
    const double to = frames ? from + static_cast<double>(frames) / rate : sound.seconds();
    return test::dominantFrequency(sound.slice(from, to).channels[static_cast<std::size_t>(channel)], rate);
}

class CWMASourceTest : public ::testing::Test {
protected:
    // The order matters: the fixture's members are destroyed only after TearDown, so a source
    // still held here would be counted as a leak. Clearing the failures keeps one armed by this
    // test from reaching the next.
    void TearDown() override {
        source = nullptr;
        standin::clearFailures();
        EXPECT_EQ(standin::liveObjects(), 0) << standin::liveObjectNames();
    }

    // The reference stays valid only while source, or another pointer to the same object, holds
    // it. A second make replaces source, so a test that goes on needing the first object must keep
    // its own pointer.
    CWMASource& make(const char* name, int rate, int channels, int bytes) {
        source =
            vora::newObject<CWMASource>(host.get(), "zel2_wmf", mediaUri(name).get(), rate, channels, bytes);
        return *source;
    }

    // Declared before source, so it is destroyed after it.
    vora::P<CTestHost> host = vora::newObject<CTestHost>();
    vora::P<CWMASource> source;
};

TEST_F(CWMASourceTest, DeliversTheFileAsItIsWithTheReadersTimes) {
    // The request equals the file's own format, so no converter takes part and the chunks carry
    // the reader's times.
    CWMASource& wma = make("tone-stereo.wma", 44100, 2, 2);
    EXPECT_NEAR(wma.getLength(), 6.0, 0.1);  // from the header, before opening
    wma.open();
    EXPECT_TRUE(wma.isOpen());
    const Decoded decoded = decode(wma);
    EXPECT_TRUE(wma.isEndOfStream());
    EXPECT_FALSE(wma.getNextAudioChunk());  // and the reader is not asked again

    // Six seconds in steps of at most 0.0464 s need about 129 chunks, so 100 leaves room for the
    // late first sample.
    ASSERT_GT(decoded.chunks(), 100);
    EXPECT_GE(decoded.times.front(), 0.0);
    EXPECT_LT(decoded.times.front(), firstWmaTime);
    for (int i = 1; i < decoded.chunks(); ++i) {
        // Strictly rising times with no step longer than one decoded sample mean that no chunk is
        // repeated and none is left out. The 1e-6 only absorbs rounding.
        EXPECT_GT(decoded.times[i], decoded.times[i - 1]);
        EXPECT_LE(decoded.times[i] - decoded.times[i - 1], frame + 1e-6);
    }
    EXPECT_NEAR(static_cast<double>(decoded.samples.size()) / 2 / 44100, 6.0, 2 * frame);
    // Seconds 1 to 4, away from the encoder's ends.
    EXPECT_NEAR(frequencyOf(decoded.samples, 2, 0, 44100, 44100, 3 * 44100), 440, 1);
    // The channels have different pitches, 440 Hz and 880 Hz, so swapped or mixed channels would
    // show here.
    EXPECT_NEAR(frequencyOf(decoded.samples, 2, 1, 44100, 44100, 3 * 44100), 880, 2);
    // The length is where the last compressed sample starts.
    EXPECT_NEAR(wma.getLength(), 6.0, 3 * frame);
    // Opening has replaced the header's length with the measured one, which must lie below the
    // full six seconds.
    EXPECT_LT(wma.getLength(), 6.0);

    // Level 2 of the host's log takes the messages about opening and closing, level 0 the errors,
    // so level 0 must stay empty in a run without trouble.
    EXPECT_EQ(host->log->at(2).front(), "CWMASource: trying to open file:///C:/tests/media/tone-stereo.wma");
    EXPECT_EQ(host->log->at(2).back(), "CWMASource: file:///C:/tests/media/tone-stereo.wma opened");
    EXPECT_TRUE(host->log->at(0).empty());
}

TEST_F(CWMASourceTest, ConvertsWhenTheRequestDiffers) {
    CWMASource& mp3 = make("tone-mono.mp3", 44100, 2, 2);  // the file: 22050 Hz, mono
    mp3.open();
    const Decoded decoded = decode(mp3);
    EXPECT_NEAR(static_cast<double>(decoded.samples.size()) / 2 / 44100, 4.0, 0.1);
    // The file's single channel must reach both requested channels with its pitch unchanged. Wrong
    // handling of the rate, 22050 to 44100 Hz, would double or halve the 1000 Hz.
    EXPECT_NEAR(frequencyOf(decoded.samples, 2, 0, 44100), 1000, 5);
    EXPECT_NEAR(frequencyOf(decoded.samples, 2, 1, 44100), 1000, 5);
    // The converter stamps chunks with the frames it delivered.
    EXPECT_EQ(decoded.times.front(), 0.0);
    // Equal neighbours are allowed here, unlike with the reader's own times; only a step back
    // fails.
    for (std::size_t i = 0; i + 1 < decoded.times.size(); ++i)
        EXPECT_LE(decoded.times[i], decoded.times[i + 1]);
    // The getters answer with the requested format, not with the file's 22050 Hz and one channel.
    EXPECT_EQ(mp3.getSampleRate(), 44100);
    EXPECT_EQ(mp3.getChannels(), 2);
    EXPECT_EQ(mp3.getChannelLayout(), common::IAudioSource::layoutStereo);
}

TEST_F(CWMASourceTest, AnMp3IsAlwaysMeasuredAndKeepsItsHeaderDuration) {
    CWMASource& mp3 = make("tone-left.mp3", 48000, 2, 2);
    // Has to be read before open, which puts the measured length in its place.
    const double header = mp3.getLength();
    EXPECT_NEAR(header, 5.0, 0.1);
    mp3.open();
    EXPECT_NEAR(mp3.getLength(), 5.0, 0.1);
    EXPECT_LT(mp3.getLength(), header);  // the start of the last compressed frame
}

TEST_F(CWMASourceTest, AFileTheHeaderCannotNameIsMeasured) {
    CWMASource& qvt = make("tone.qvtaudio", 22050, 1, 2);
    qvt.open();
    // Read only after open, so this is the measured length. The pitch below shows that the content
    // decodes in spite of the extension.
    EXPECT_NEAR(qvt.getLength(), 4.0, 0.1);
    const Decoded decoded = decode(qvt);
    EXPECT_NEAR(frequencyOf(decoded.samples, 1, 0, 22050), 1000, 5);
}

TEST_F(CWMASourceTest, AnotherExtensionIsMeasuredOnlyWithoutAHeaderDuration) {
    CWMASource& asf = make("tone-stereo.asf", 44100, 2, 2);
    const double header = asf.getLength();
    EXPECT_NEAR(header, 6.0, 0.1);
    asf.open();
    // Exact equality is the proof: a scan would have given the start of the last compressed
    // sample, which is a little less, as the end of this test shows.
    EXPECT_EQ(asf.getLength(), header);  // not scanned
    // The first source goes before the failure is armed, so only the second one meets it. The
    // failure stays armed across make and getLength, and the header duration is lost whichever of
    // the two reads it; -1 then stands for an unknown length.
    source = nullptr;

    standin::fail("IWMHeaderInfo::GetAttributeByName", E_FAIL);
    CWMASource& unknown = make("tone-stereo.asf", 44100, 2, 2);
    EXPECT_EQ(unknown.getLength(), -1.0);
    standin::clearFailures();
    unknown.open();
    EXPECT_NEAR(unknown.getLength(), 6.0, 3 * frame);
    EXPECT_LT(unknown.getLength(), header);  // the start of the last compressed sample
}

TEST_F(CWMASourceTest, ARefusedStartLeavesTheSourceOpen) {
    CWMASource& wma = make("tone-stereo.wma", 48000, 2, 2);
    // A start position makes open set one more range after its own two. The 2 given to
    // standin::fail lets those two through, so only the seek is refused.
    wma.setStartPosition(2.0);
    // Opening ranges twice (the whole file, then after measuring); the third range is the start.
    standin::fail("IWMSyncReader::SetRange", E_INVALIDARG, 2);
    // The refused seek comes out as CZELEOFError, and open does not close the source for it, so
    // the caller has to.
    EXPECT_THROW(wma.open(), common::CZELEOFError);
    standin::clearFailures();
    EXPECT_TRUE(wma.isOpen());
    wma.close();
}

TEST_F(CWMASourceTest, SeekingAfterTheEndGivesNoChunk) {
    CWMASource& mp3 = make("tone-mono.mp3", 22050, 1, 2);
    mp3.open();
    decode(mp3);
    ASSERT_TRUE(mp3.isEndOfStream());
    // The time lies inside the file, yet the end is final: the seek neither throws nor clears the
    // flag. Only close resets it, and reading again takes a new open.
    mp3.skipToTime(1.0);
    EXPECT_TRUE(mp3.isEndOfStream());
    EXPECT_FALSE(mp3.getNextAudioChunk());
}

TEST_F(CWMASourceTest, StartsAtTheStartPosition) {
    for (const bool convert : {false, true}) {
        // The file is taken as it is at 44100 Hz; asking for 48000 brings in the converter. Both
        // ways have to start at the same place in the sound.
        CWMASource& steps = make("steps.wma", convert ? 48000 : 44100, 1, 2);
        const double header = steps.getLength();
        steps.setStartPosition(3.5);
        steps.open();
        const Decoded decoded = decode(steps, 20);
        // The reader is asked for the header's time of the measured position; the converter's
        // chunks carry the position itself, also when a new converter made them.
        EXPECT_NEAR(decoded.times.front(), convert ? 3.5 : 3.5 * header / steps.getLength(), 1e-3) << convert;
        // The file's pitch changes with time, 500 Hz at 3.5 s and 800 Hz at 6.25 s, so the pitch
        // tells where reading really started, independently of the time stamps.
        EXPECT_NEAR(frequencyOf(decoded.samples, 1, 0, convert ? 48000 : 44100, 0, 8000), 500, 5) << convert;
        source = nullptr;
    }
}

TEST_F(CWMASourceTest, SeeksWhileOpen) {
    CWMASource& steps = make("steps.wma", 44100, 1, 2);
    const double header = steps.getLength();
    steps.open();
    // The measured length is where the last sample starts, so the header's seconds are a little
    // longer, and the reader is asked for the header's time.
    const double scale = header / steps.getLength();
    EXPECT_GT(scale, 1.0);
    EXPECT_LT(scale, 1.01);
    // Moves ten chunks on and keeps the very first time, so that the seeks to the start below have
    // to go back to it.
    const double first = decode(steps, 10).times.front();
    steps.skipToTime(6.25);
    Decoded decoded = decode(steps, 10);
    // With a scale between 1 and 1.01 the reader is asked for something between 6.25 and 6.3125 s,
    // and without a converter its time is what the chunk shows.
    EXPECT_NEAR(decoded.times.front(), 6.25 * scale, 1e-3);
    EXPECT_NEAR(frequencyOf(decoded.samples, 1, 0, 44100, 2000, 8000), 800, 5);
    // A negative or not-a-number time means the start.
    for (const double nowhere : {-5.0, std::nan("")}) {
        steps.skipToTime(nowhere);
        decoded = decode(steps, 1);
        EXPECT_EQ(decoded.times.front(), first) << nowhere;
    }
    // A time the reader refuses is a CZELEOFError, which a handler for CZELError lets pass.
    EXPECT_THROW(
        try { steps.skipToTime(1e9); } catch (const common::CZELError&) { FAIL() << "caught as CZELError"; },
        common::CZELEOFError);
}

TEST_F(CWMASourceTest, ASeekStartsTheConverterAfresh) {
    // A source that has converted for a while, and one opened only to seek: after the seek both
    // give the same sound, stamped with the seek's time.
    CWMASource& used = make("steps.wma", 48000, 2, 2);
    used.open();
    decode(used, 40);
    used.skipToTime(6.25);
    const Decoded afterSeek = decode(used, 5);
    // make overwrites source; keep holds the first object until the test body ends, which is still
    // before TearDown counts.
    const vora::P<CWMASource> keep = source;
    CWMASource& fresh = make("steps.wma", 48000, 2, 2);
    fresh.open();
    fresh.skipToTime(6.25);
    const Decoded model = decode(fresh, 5);
    ASSERT_FALSE(afterSeek.times.empty());
    // Exact, because the converter stamps the requested position itself and not the scaled time
    // that the reader is asked for.
    EXPECT_EQ(afterSeek.times.front(), 6.25);
    EXPECT_EQ(afterSeek.times, model.times);
    ASSERT_EQ(afterSeek.samples.size(), model.samples.size());
    // ASSERT ends the test at the first difference instead of reporting thousands of samples.
    for (std::size_t k = 0; k < model.samples.size(); ++k)
        ASSERT_EQ(afterSeek.samples[k], model.samples[k]) << "sample " << k;
}

TEST_F(CWMASourceTest, ASourceThatIsNotOpenGivesNoChunkAndRefusesToSeek) {
    CWMASource& wma = make("tone-stereo.wma", 44100, 2, 2);
    // getNextAudioChunk turns an error into a log line and an empty result, while skipToTime, at
    // the end of this test, lets it reach the caller.
    EXPECT_FALSE(wma.getNextAudioChunk());
    EXPECT_FALSE(wma.isEndOfStream());
    ASSERT_EQ(host->log->at(0).size(), 1u);
    EXPECT_EQ(host->log->at(0).front(),
              "CWMASource: failed to get next audio chunk 'CWMASource: the source is not open' for "
              "'file:///C:/tests/media/tone-stereo.wma'");
    EXPECT_THROW(wma.skipToTime(1), common::CZELError);
}

TEST_F(CWMASourceTest, AReaderFailureIsLoggedAndTheNextChunkComes) {
    CWMASource& wma = make("tone-stereo.wma", 44100, 2, 2);
    wma.open();
    decode(wma, 3);
    standin::fail("IWMSyncReader::GetNextSample", E_FAIL);
    EXPECT_FALSE(wma.getNextAudioChunk());
    // An error is not the end of the stream: the flag stays false, and once the failure is cleared
    // the same source delivers again without being reopened.
    EXPECT_FALSE(wma.isEndOfStream());
    ASSERT_EQ(host->log->at(0).size(), 1u);
    EXPECT_EQ(host->log->at(0).front(),
              "CWMASource: failed to get next audio chunk 'CWMASource: GetNextSample returned 0x80004005 "
              "(-2147467259)' for 'file:///C:/tests/media/tone-stereo.wma'");
    standin::clearFailures();
    EXPECT_TRUE(wma.getNextAudioChunk());
}

TEST_F(CWMASourceTest, AConverterErrorIsLoggedWithItsMessage) {
    CWMASource& wma = make("tone-stereo.wma", 44100, 0, 2);  // no channels: nothing converts to that
    // open accepts the impossible channel count; the error comes only with the first chunk that
    // has to be converted.
    wma.open();
    EXPECT_FALSE(wma.getNextAudioChunk());
    ASSERT_EQ(host->log->at(0).size(), 1u);
    // Only the beginning is compared, since the rest is the converter's own text.
    EXPECT_TRUE(host->log->at(0).front().starts_with(
        "CWMASource: failed to get next audio chunk 'CSampleRateConverter: "))
        << host->log->at(0).front();
}

TEST_F(CWMASourceTest, RuntimeFailuresOfOpeningCloseTheSource) {
    // One row for each runtime call that is made to fail while opening. Two results are reported
    // by name, the others as signed decimal numbers, for example E_OUTOFMEMORY, 0x8007000E, as
    // -2147024882.
    const struct {
        const char* call;
        HRESULT result;
        const char* message;
    } cases[] = {
        {"WMCreateSyncReader", E_OUTOFMEMORY,
         "CWMASource: Error while calling wma-api in line 297 error -2147024882"},
        {"IWMSyncReader::OpenStream", static_cast<HRESULT>(0xC00D0BBD),
         "CWMASource: NS_E_PROTECTED_CONTENT in line 302"},
        {"IWMSyncReader::OpenStream", static_cast<HRESULT>(0xC00D2728),
         "CWMASource: NS_E_DRM_NEEDS_INDIVIDUALIZATION in line 302"},
        {"IWMSyncReader::SetStreamsSelected", E_FAIL,
         "CWMASource: Error while calling wma-api in line 351 error -2147467259"},
        {"IWMSyncReader::GetOutputProps", E_FAIL,
         "CWMASource: Error while calling wma-api in line 372 error -2147467259"},
        {"IWMMediaProps::GetMediaType", E_FAIL,
         "CWMASource: Error while calling wma-api in line 399 error -2147467259"},
    };
    for (const auto& [call, result, message] : cases) {
        CWMASource& wma = make("tone-stereo.wma", 44100, 2, 2);
        standin::fail(call, result);
        try {
            wma.open();
            // ADD_FAILURE lets the loop go on, so the failure is still cleared and the remaining
            // rows still run; FAIL would return from the test.
            ADD_FAILURE() << call << " did not fail";
        } catch (const common::CZELError& error) {
            EXPECT_EQ(toUtf8(error.getDescription()), message);
        }
        standin::clearFailures();
        EXPECT_FALSE(wma.isOpen()) << call;
        EXPECT_EQ(host->log->at(2).back(), "CWMASource: file:///C:/tests/media/tone-stereo.wma closed")
            << call;
        // Released inside the loop so that the count belongs to this row and a leak is reported
        // with the call that caused it.
        source = nullptr;
        EXPECT_EQ(standin::liveObjects(), 0) << call << "\n" << standin::liveObjectNames();
    }
}

TEST_F(CWMASourceTest, AFileWithoutAudioFailsWithTheGenericMessage) {
    CWMASource& video = make("video-only.wmv", 44100, 2, 2);
    try {
        video.open();
        FAIL() << "opened";
    } catch (const common::CZELError& error) {
        EXPECT_EQ(toUtf8(error.getDescription()),
                  "CWMASource: Error while calling wma-api in line 343 error -1072887801");
    }
    EXPECT_FALSE(video.isOpen());
}

TEST_F(CWMASourceTest, AMissingFileLeavesTheSourceForTheHostToClose) {
    CWMASource& missing = make("no-such-file.wma", 44100, 2, 2);
    EXPECT_EQ(missing.getLength(), -1.0);
    EXPECT_THROW(missing.open(), vora::CFileNotFoundError);
    // Unlike a failure of the runtime, a missing file does not make open close the source; the
    // caller closes it.
    EXPECT_TRUE(missing.isOpen());
    missing.close();
    EXPECT_FALSE(missing.isOpen());
}

TEST_F(CWMASourceTest, BadFilesFailToOpen) {
    for (const char* name : {"random.wma", "empty.wma"}) {
        CWMASource& bad = make(name, 44100, 2, 2);
        EXPECT_THROW(bad.open(), common::CZELError) << name;
        EXPECT_FALSE(bad.isOpen()) << name;
        source = nullptr;
    }
}

TEST_F(CWMASourceTest, ATruncatedFileDecodesAsFarAsItGoes) {
    CWMASource& truncated = make("truncated.wma", 44100, 2, 2);
    truncated.open();
    const Decoded decoded = decode(truncated);
    // Running out of data counts as the normal end, not as an error.
    EXPECT_TRUE(truncated.isEndOfStream());
    const double seconds = static_cast<double>(decoded.samples.size()) / 2 / 44100;
    EXPECT_GT(seconds, 1.5);
    EXPECT_LT(seconds, 3.5);
}

TEST_F(CWMASourceTest, OpensAgainAfterCloseAndLeaksNothingWhenOpenedTwice) {
    CWMASource& wma = make("tone-stereo.wma", 44100, 2, 2);
    wma.open();
    // Counted with one opened reader alive; a second open that kept the old reader would raise the
    // number.
    const int alive = standin::liveObjects();
    wma.open();  // an open source is closed first
    EXPECT_EQ(standin::liveObjects(), alive) << standin::liveObjectNames();
    decode(wma);
    EXPECT_TRUE(wma.isEndOfStream());
    wma.close();
    EXPECT_FALSE(wma.isEndOfStream());
    EXPECT_EQ(standin::liveObjects(), 0) << standin::liveObjectNames();
    wma.open();
    EXPECT_LT(decode(wma, 1).times.front(), firstWmaTime);
}

TEST_F(CWMASourceTest, ChunksOutliveTheSource) {
    CWMASource& wma = make("tone-stereo.wma", 44100, 2, 2);
    wma.open();
    const auto first = wma.getNextAudioChunk();
    const auto second = wma.getNextAudioChunk();
    ASSERT_TRUE(first && second);
    // Copied while the source still lives. The second chunk has been fetched by then, so the first
    // one's data must depend neither on the reader's position nor on the source.
    std::vector<unsigned char> copy(static_cast<const unsigned char*>(first->getData()),
                                    static_cast<const unsigned char*>(first->getData()) + first->getSize());
    source = nullptr;
    EXPECT_EQ(std::memcmp(first->getData(), copy.data(), copy.size()), 0);
}

TEST(CWMASource, ScalesSeeksByTheHeadersSecondsWhereBothLengthsAreKnown) {
    // The scale is header / length when both are positive, otherwise 1, so an unknown length
    // leaves seeks as they are. With 100 and 99.9 it is about 1.001, and a seek to 50 s asks the
    // reader for about 50.05 s.
    const struct {
        double header;
        double length;
        double scale;
    } cases[] = {{100, 99.9, 100 / 99.9}, {8, 8, 1}, {5, 0, 1}, {0, 7, 1}, {0, 0, 1}, {3, -1, 1}};
    for (const auto& [header, length, scale] : cases)
        EXPECT_DOUBLE_EQ(CWMASource::seekScale(header, length), scale) << header << " " << length;
}

TEST(CWMASource, NamesItsChannelLayout) {
    const auto host = vora::newObject<CTestHost>();
    // One channel gives layout 4 and two give 3; other counts, including none, give 0. The source
    // is never opened, so the layout follows from the requested count alone.
    const std::pair<int, int> cases[] = {{1, 4}, {2, 3}, {6, 0}, {0, 0}};
    for (const auto& [channels, layout] : cases) {
        CWMASource source(host.get(), "zel2_wmf", mediaUri("none.wma").get(), 44100, channels, 2);
        EXPECT_EQ(source.getChannelLayout(), layout) << channels;
        EXPECT_EQ(source.operation5(), 100);
        EXPECT_TRUE(source.operation10());
        EXPECT_FALSE(source.operation0());
    }
}

}  // namespace
}  // namespace zel2::wmf
