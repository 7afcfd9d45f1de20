// The plug-in as a host drives it: files that ffmpeg made are decoded and the sound is judged by
// pitch, level, length and channel placement.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pluginHost.h"
#include "support/media.h"
#include "support/sound.h"
#include "zel2/host/wideText.h"

namespace zel2::test {
namespace {

using Outcome = host::DecodeResult::Outcome;

/// A codec frame or two: how far a decoded length may be from the length encoded.
constexpr double lengthTolerance = 0.1;

std::string label(Format f) {
    return std::to_string(f.rate) + " Hz, " + std::to_string(f.channels) + " ch, " +
           std::to_string(f.bytesPerSample) + " bytes";
}

TEST_F(PluginTest, DecodesTwoTonesOntoTheirChannelsInAnyFormat) {
    // The file's own format first (no conversion), then conversions of rate, channels and size.
    const Format formats[] = {
        {44100, 2, 2}, {48000, 2, 2}, {22050, 2, 2}, {8000, 2, 2},  {44100, 2, 1},
        {44100, 2, 3}, {44100, 2, 4}, {48000, 1, 2}, {22050, 1, 1},
    };
    for (const Format format : formats) {
        SCOPED_TRACE(label(format));
        const Sound sound = decodedSound(L"tone-stereo.wma", format);
        // Has to be an ASSERT: decodedSound returns an empty Sound when decoding failed, and the
        // lines below index the channels.
        ASSERT_EQ(sound.channelCount(), format.channels);
        EXPECT_EQ(sound.rate, format.rate);
        EXPECT_EQ(sound.bytesPerSample, format.bytesPerSample);
        EXPECT_NEAR(sound.seconds(), 6.0, lengthTolerance);
        // The middle, away from the codec's run-in and run-out.
        const Sound middle = sound.slice(1.0, 5.0);
        const int rate = sound.rate;
        if (format.channels == 2) {
            const auto& left = middle.channels[0];
            const auto& right = middle.channels[1];
            EXPECT_NEAR(dominantFrequency(left, rate), 440.0, 2.0);
            EXPECT_NEAR(dominantFrequency(right, rate), 880.0, 2.0);
            EXPECT_NEAR(amplitudeAt(left, rate, 440.0), 0.5, 0.03);
            EXPECT_NEAR(amplitudeAt(right, rate, 880.0), 0.25, 0.03);
            EXPECT_LT(amplitudeAt(left, rate, 880.0), 0.02) << "the right tone leaks to the left";
            EXPECT_LT(amplitudeAt(right, rate, 440.0), 0.02) << "the left tone leaks to the right";
        } else {
            // One channel carries both tones, the left one louder.
            const auto& mono = middle.channels[0];
            EXPECT_NEAR(dominantFrequency(mono, rate), 440.0, 2.0);
            // The tolerance is wider than for stereo but still rules out a plain average of the
            // channels, which would give 0.25 here and 0.125 for the other tone.
            EXPECT_NEAR(amplitudeAt(mono, rate, 440.0), 0.5, 0.1);
            EXPECT_NEAR(amplitudeAt(mono, rate, 880.0), 0.25, 0.1);
        }
    }
}

TEST_F(PluginTest, DecodesMp3UnderEitherName) {
    {
        const Sound sound = decodedSound(L"tone-left.mp3", {48000, 2, 2});
        ASSERT_EQ(sound.channelCount(), 2);
        EXPECT_NEAR(sound.seconds(), 5.0, lengthTolerance);
        const Sound middle = sound.slice(1.0, 4.0);
        EXPECT_NEAR(dominantFrequency(middle.channels[0], 48000), 440.0, 2.0);
        EXPECT_NEAR(amplitudeAt(middle.channels[0], 48000, 440.0), 0.5, 0.03);
        EXPECT_LT(rms(middle.channels[1]), 0.005) << "the right channel is silent";
    }
    // Both names are held to the same pitch, level and length.
    for (const wchar_t* name : {L"tone-mono.mp3", L"tone.qvtaudio"}) {
        SCOPED_TRACE(std::string(name, name + wcslen(name)));
        const Sound sound = decodedSound(name, {22050, 1, 2});
        ASSERT_EQ(sound.channelCount(), 1);
        EXPECT_NEAR(sound.seconds(), 4.0, lengthTolerance);
        const Sound middle = sound.slice(1.0, 3.0);
        EXPECT_NEAR(dominantFrequency(middle.channels[0], 22050), 1000.0, 2.0);
        EXPECT_NEAR(amplitudeAt(middle.channels[0], 22050, 1000.0), 0.5, 0.03);
    }
}

/// Reads a source to its end, keeping each chunk's time and every sample.
struct ReadBack {
    std::vector<double> times;
    std::vector<unsigned char> bytes;
};

// A null chunk ends the loop whatever its cause, so a caller that needs to know whether the end
// was really reached asks isEndOfStream afterwards.
ReadBack readToEnd(common::IAudioSource& source) {
    ReadBack read;
    while (const auto chunk = source.getNextAudioChunk()) {
        read.times.push_back(chunk->getTime());
        const auto* data = static_cast<const unsigned char*>(chunk->getData());
        read.bytes.insert(read.bytes.end(), data, data + chunk->getSize());
    }
    return read;
}

TEST_F(PluginTest, StartsAndSeeksWhereAsked) {
    // Second k of steps.wma sounds at 200 + 100 k Hz, so the pitch tells where the sound is from. At
    // the file's own format the chunks carry the reader's times; converted, the converter's.
    for (const Format format : {Format{44100, 1, 2}, Format{22050, 2, 2}}) {
        SCOPED_TRACE(label(format));
        host::SourceParameters parameters;
        parameters.rate = format.rate;
        parameters.channels = format.channels;
        parameters.bytesPerSample = format.bytesPerSample;
        // The source stays owned by made; the pointer cast from it below is only another view and
        // must not be used after made is gone.
        const auto made = plugin().createSource(host::fileURI(vora::test::mediaPath(L"steps.wma")).get(),
                                                common::IZELPlugin::requestAudioSource, 0, &parameters);
        auto* source = dynamic_cast<common::IAudioSource*>(made.get());
        ASSERT_NE(source, nullptr);
        // The start position is set before open, here and again when the source is reopened below.
        source->setStartPosition(3.5);
        source->open();
        const ReadBack read = readToEnd(*source);
        EXPECT_TRUE(source->isEndOfStream());
        ASSERT_FALSE(read.times.empty());
        EXPECT_NEAR(read.times.front(), 3.5, 0.05);
        // Times must rise strictly: a chunk delivered twice or out of order fails here even if the
        // total length happens to fit.
        for (std::size_t i = 1; i < read.times.size(); ++i) ASSERT_GT(read.times[i], read.times[i - 1]) << i;
        const Sound sound = fromPcm(read.bytes.data(), read.bytes.size(), format.rate, format.channels, 2);
        // The file lasts 8 s, so 4.5 s are left from 3.5 s on.
        EXPECT_NEAR(sound.seconds(), 4.5, lengthTolerance);
        // Sound time 0 is file time 3.5 s, inside second 3, which sounds at 200 + 300 = 500 Hz
        // until 0.5 s into the sound. The next slice covers 4.1 to 4.9 s of the file, hence 600
        // Hz. Both slices keep clear of the step between the pitches.
        EXPECT_NEAR(dominantFrequency(sound.slice(0.05, 0.45).channels[0], format.rate), 500.0, 5.0);
        EXPECT_NEAR(dominantFrequency(sound.slice(0.6, 1.4).channels[0], format.rate), 600.0, 5.0);

        // A seek back, after the end was reached, gives nothing until the source is opened again.
        source->skipToTime(1.0);
        EXPECT_EQ(source->getNextAudioChunk(), nullptr);
        source->close();
        source->setStartPosition(0.0);
        source->open();
        std::vector<unsigned char> head;
        // Takes at least 4096 frames before seeking, about 0.09 s at 44100 Hz, so that the seek
        // hits a source in the middle of its work and not one just opened.
        while (head.size() < 4096u * format.channels * 2) {
            const auto chunk = source->getNextAudioChunk();
            // Ends the test if the source runs dry, since the lines below dereference the chunk.
            ASSERT_TRUE(chunk);
            head.insert(head.end(), static_cast<const unsigned char*>(chunk->getData()),
                        static_cast<const unsigned char*>(chunk->getData()) + chunk->getSize());
        }
        source->skipToTime(6.25);
        const ReadBack tail = readToEnd(*source);
        ASSERT_FALSE(tail.times.empty());
        // The very first chunk after the seek must carry the new time; one left over from before
        // it would show a time near the start of the file.
        EXPECT_NEAR(tail.times.front(), 6.25, 0.05);
        const Sound after = fromPcm(tail.bytes.data(), tail.bytes.size(), format.rate, format.channels, 2);
        EXPECT_NEAR(after.seconds(), 1.75, lengthTolerance);
        // From 6.25 s, second 6 (800 Hz) lasts another 0.75 s; the slice stops at 0.7 s, before
        // the pitch changes.
        EXPECT_NEAR(dominantFrequency(after.slice(0.05, 0.7).channels[0], format.rate), 800.0, 5.0);
        source->close();
    }
}

// Covers two kinds of failure: files that give no sound to decode, and good files asked for with a
// rate, channel count or sample size that is refused. Both must end as failed, with a message and
// without touching the output file.
TEST_F(PluginTest, FailsCleanlyOnBadInput) {
    const struct {
        const wchar_t* media;
        Format format;
    } cases[] = {
        {L"missing.wma", {44100, 2, 2}},     {L"empty.wma", {44100, 2, 2}},
        {L"random.wma", {44100, 2, 2}},      {L"video-only.wmv", {44100, 2, 2}},
        {L"tone-stereo.wma", {44100, 0, 2}}, {L"tone-stereo.wma", {44100, 2, 5}},
        {L"tone-stereo.wma", {0, 2, 2}},     {L"tone-mono.mp3", {22050, 7, 2}},
    };
    const std::wstring out = L"kept.wav";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.media, c.media + wcslen(c.media)) + ", " + label(c.format));
        {
            // Written anew for each case, so that one case cannot spoil the next. The handle is
            // opened without sharing and must be closed before the decode, or nothing else could
            // open the file.
            const HANDLE file =
                CreateFileW(out.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            DWORD written = 0;
            WriteFile(file, "earlier", 7, &written, nullptr);
            CloseHandle(file);
        }
        const host::DecodeResult result = decode(c.media, c.format, out);
        EXPECT_EQ(result.outcome, Outcome::failed);
        EXPECT_FALSE(result.message.empty());
        EXPECT_EQ(result.dataBytes, 0u);
        WIN32_FILE_ATTRIBUTE_DATA data{};
        ASSERT_TRUE(GetFileAttributesExW(out.c_str(), GetFileExInfoStandard, &data));
        EXPECT_EQ(data.nFileSizeLow, 7u) << "the earlier file was replaced";
        // Checked inside the loop as well as in TearDown, so that an object left alive is reported
        // under the case that left it.
        EXPECT_EQ(standin::liveObjects(), 0) << standin::liveObjectNames();
    }
    DeleteFileW(out.c_str());
}

TEST_F(PluginTest, DecodesATruncatedFileAsFarAsItGoes) {
    const host::DecodeResult result = decode(L"truncated.wma", {44100, 2, 2}, L"truncated.wav");
    // Both complete and stoppedEarly pass, because a cut file may look like a plain end or like a
    // read error.
    EXPECT_NE(result.outcome, Outcome::failed) << host::toUtf8(result.message);
    // The first 40 % of 6 s, give or take the packet it was cut in.
    EXPECT_GT(result.seconds, 1.5);
    // The cut falls at 0.4 * 6 = 2.4 s, which leaves 0.2 s above for the packet and more below.
    EXPECT_LT(result.seconds, 2.6);
    const Sound sound = readWav(L"truncated.wav");
    // The slice ends at 1.5 s, the least length accepted above, so it lies within the decoded
    // sound.
    EXPECT_NEAR(dominantFrequency(sound.slice(0.5, 1.5).channels[0], 44100), 440.0, 2.0);
    DeleteFileW(L"truncated.wav");
}

TEST_F(PluginTest, KeepsWhatCameWhenTheReaderFailsMidway) {
    // After the length scan has read every packet, and some way into the decoding.
    standin::fail("IWMSyncReader::GetNextSample", E_FAIL, 180);
    const host::DecodeResult result = decode(L"tone-stereo.wma", {44100, 2, 2}, L"partial.wav");
    EXPECT_EQ(result.outcome, Outcome::stoppedEarly);
    EXPECT_FALSE(result.message.empty());
    EXPECT_GT(result.seconds, 0.0);
    // The whole file lasts 6 s, so a length under 5 s shows that the decode did stop midway.
    EXPECT_LT(result.seconds, 5.0);
    // The length reported must agree with the length read back from the file, so the partial file
    // has to be a readable WAV.
    EXPECT_NEAR(readWav(L"partial.wav").seconds(), result.seconds, 1e-9);
    DeleteFileW(L"partial.wav");
}

TEST_F(PluginTest, MakesNoSourceForFormatsTheHostTurnedOff) {
    // Replaces the plug-in that SetUp loaded with one whose host refuses WMA; the MP3 decode at
    // the end shows that the other format is still served.
    load(common::IZELHost::formatWma);
    const host::DecodeResult result = decode(L"tone-stereo.wma", {44100, 2, 2}, L"off.wav");
    EXPECT_EQ(result.outcome, Outcome::failed);
    EXPECT_NE(result.message.find(L"is not a file the plug-in reads"), std::wstring::npos);
    // The refusal comes before any output file is created.
    EXPECT_EQ(GetFileAttributesW(L"off.wav"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(decode(L"tone-mono.mp3", {22050, 1, 2}, L"on.wav").outcome, Outcome::complete);
    DeleteFileW(L"on.wav");
}

}  // namespace
}  // namespace zel2::test
