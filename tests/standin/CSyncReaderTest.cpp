/*
 * Checks the synchronous reader from WMCreateSyncReader with media files whose tones, lengths and
 * levels are known. A reader is opened on a stream, can be set to compressed reading or to a
 * range, and then hands out samples until a result code ends the loop. Helpers open a file and
 * collect the sample times, the data and that final code, so the tests can judge the sound by
 * pitch and level. SetRange starts reading anew, and Close or the last Release gives the stream
 * back. Times and durations count units of 100 ns throughout.
 */
#include <windows.h>
#include <wmsdk.h>

#include <nserror.h>

#include <cmath>
#include <thread>

#include "standin/standinSupport.h"
#include "zel2_standin/control.h"
#include "zel2_standin/sdkAdditions.h"

namespace zel2::standin::test {
namespace {

using SyncReader = StandinTest;

// Takes ASCII text only, such as the file names shown in the trace messages.
std::string narrow(const std::wstring& text) {
    return {text.begin(), text.end()};
}

TEST_F(SyncReader, ReportsEachAudioFileAsOneStreamOf16BitPcm) {
    const struct {
        const wchar_t* name;
        DWORD rate;
        WORD channels;
    } cases[] = {
        {L"tone-stereo.wma", 44100, 2},
        {L"steps.wma", 44100, 1},
        {L"truncated.wma", 44100, 2},
        {L"tone-mono.mp3", 22050, 1},
        {L"tone-left.mp3", 48000, 2},
        {L"tone.qvtaudio", 22050, 1},  // MP3 under another name: known by its content
    };
    for (const auto& [name, rate, channels] : cases) {
        SCOPED_TRACE(narrow(name));
        ComPtr<IWMSyncReader> reader = openReader(name);
        ASSERT_TRUE(reader);
        ComPtr<IWMProfile> profile;
        ASSERT_EQ(reader.As(&profile), S_OK);
        DWORD streams = 0;
        ASSERT_EQ(profile->GetStreamCount(&streams), S_OK);
        ASSERT_EQ(streams, 1u);
        ComPtr<IWMStreamConfig> config;
        ASSERT_EQ(profile->GetStream(0, &config), S_OK);
        GUID type{};
        WORD number = 0;
        DWORD bitrate = 0;
        EXPECT_EQ(config->GetStreamType(&type), S_OK);
        EXPECT_EQ(type, WMMEDIATYPE_Audio);
        EXPECT_EQ(config->GetStreamNumber(&number), S_OK);
        EXPECT_EQ(number, 1);
        EXPECT_EQ(config->GetBitrate(&bitrate), S_OK);
        EXPECT_GT(bitrate, 32000u);
        // Starts at a value no file here gives, so the 0 below must come from the call. Streams
        // are numbered from 1 but outputs from 0.
        DWORD output = 99;
        EXPECT_EQ(reader->GetOutputNumberForStream(1, &output), S_OK);
        EXPECT_EQ(output, 0u);

        ComPtr<IWMOutputMediaProps> props;
        ASSERT_EQ(reader->GetOutputProps(0, &props), S_OK);
        GUID major{};
        EXPECT_EQ(props->GetType(&major), S_OK);
        EXPECT_EQ(major, WMMEDIATYPE_Audio);
        DWORD size = 0;
        ASSERT_EQ(props->GetMediaType(nullptr, &size), S_OK);
        ASSERT_EQ(size, sizeof(WM_MEDIA_TYPE) + sizeof(WAVEFORMATEX));
        std::vector<BYTE> buffer(size);
        auto* media = reinterpret_cast<WM_MEDIA_TYPE*>(buffer.data());
        // One byte short must fail and report the full size, which lets the caller allocate and
        // try again.
        DWORD tooSmall = size - 1;
        EXPECT_EQ(props->GetMediaType(media, &tooSmall), ASF_E_BUFFERTOOSMALL);
        EXPECT_EQ(tooSmall, size);
        ASSERT_EQ(props->GetMediaType(media, &size), S_OK);
        EXPECT_EQ(media->majortype, WMMEDIATYPE_Audio);
        EXPECT_EQ(media->subtype, WMMEDIASUBTYPE_PCM);
        EXPECT_EQ(media->formattype, WMFORMAT_WaveFormatEx);
        ASSERT_EQ(media->cbFormat, sizeof(WAVEFORMATEX));
        ASSERT_EQ(media->pbFormat, buffer.data() + sizeof(WM_MEDIA_TYPE));  // laid out in the same buffer
        const auto& wave = *reinterpret_cast<const WAVEFORMATEX*>(media->pbFormat);
        EXPECT_EQ(wave.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(wave.nSamplesPerSec, rate);
        EXPECT_EQ(wave.nChannels, channels);
        EXPECT_EQ(wave.wBitsPerSample, 16);
        // A 16-bit sample takes 2 bytes, so a stereo frame takes 4 and one second at 44,100 Hz
        // takes 176,400.
        EXPECT_EQ(wave.nBlockAlign, channels * 2);
        EXPECT_EQ(wave.nAvgBytesPerSec, rate * channels * 2);
    }
}

TEST_F(SyncReader, DecodesTheWholeFileWithContiguousTrueTimes) {
    const struct {
        const wchar_t* name;
        double seconds;  // as made; the encoders round up to whole frames
        double leftHz;
        double rightHz;  // 0: silence
    } cases[] = {
        {L"tone-stereo.wma", 6, 440, 880},
        {L"tone-mono.mp3", 4, 1000, 0},
        {L"tone-left.mp3", 5, 440, 0},
    };
    for (const auto& [name, seconds, leftHz, rightHz] : cases) {
        SCOPED_TRACE(narrow(name));
        ComPtr<IWMSyncReader> reader = openReader(name);
        ASSERT_TRUE(reader);
        const PcmFormat format = outputFormat(reader.Get(), 0);
        ASSERT_GT(format.channels, 0);
        const Decoded decoded = readAll(reader.Get(), 1);
        EXPECT_EQ(decoded.end, NS_E_NO_MORE_SAMPLES);
        ASSERT_FALSE(decoded.samples.empty());

        // The file's own time of its first decoded sound: a decoder may need a packet to start.
        const QWORD first = decoded.samples.front().time;
        EXPECT_LT(first, kSecond / 10);
        // Follows the end of each sample, so that a gap or an overlap fails at the first sample it
        // affects.
        QWORD expected = first;
        std::size_t frames = 0;
        for (const SampleInfo& sample : decoded.samples) {
            ASSERT_EQ(sample.time, expected) << "after " << frames << " frames";
            // A sample must not cut a frame in half, or the channels would change places in the
            // next one.
            ASSERT_EQ(sample.bytes % (format.channels * 2u), 0u);
            // The time is checked against the sum of all frames and not sample by sample. A frame
            // at 44,100 Hz lasts about 226.76 units, so rounding each duration on its own would
            // drift away from the true time.
            frames += sample.bytes / (format.channels * 2u);
            // Each sample lasts as long as its frames, to the 100 ns.
            ASSERT_NEAR(static_cast<double>(sample.time + sample.duration - first),
                        frames * 1e7 / format.rate, 1.0);
            EXPECT_TRUE(sample.flags & WM_SF_CLEANPOINT);
            expected = sample.time + sample.duration;
        }
        EXPECT_NEAR(frames / static_cast<double>(format.rate), seconds, 0.1);
        EXPECT_NEAR(decoded.samples.back().time / 1e7, seconds, 0.15);

        const std::size_t second = format.rate;
        // Measures one second of sound from one second in, clear of whatever the encoder does at
        // the start.
        EXPECT_NEAR(pitch(decoded.pcm, format.channels, 0, second, second, format.rate), leftHz, 3);
        if (format.channels == 2 && rightHz > 0) {
            EXPECT_NEAR(pitch(decoded.pcm, format.channels, 1, second, second, format.rate), rightHz, 3);
        }
        // The silent channel is still present in the stereo output, and it must stay silent and
        // not repeat the left one.
        if (format.channels == 2 && rightHz == 0) {
            EXPECT_LT(level(decoded.pcm, 2, 1), 0.01);
        }
        // Half scale on the left (and a quarter on the right of tone-stereo.wma): the level of a sine is
        // its peak over the square root of 2.
        EXPECT_NEAR(level(decoded.pcm, format.channels, 0), 0.5 / std::sqrt(2.0), 0.02);
        // The name is a plain pointer, so one side has to be a std::wstring for the text to be
        // compared and not the addresses.
        if (name == std::wstring(L"tone-stereo.wma")) {
            EXPECT_NEAR(level(decoded.pcm, 2, 1), 0.25 / std::sqrt(2.0), 0.02);
        }
    }
}

// steps.wma sounds 200 + 100 k Hz in second k, so pitch tells where the reader is.
TEST_F(SyncReader, SampleTimesTellWhereTheSoundIs) {
    ComPtr<IWMSyncReader> reader = openReader(L"steps.wma");
    ASSERT_TRUE(reader);
    const Decoded decoded = readAll(reader.Get(), 1);
    ASSERT_FALSE(decoded.samples.empty());
    const QWORD first = decoded.samples.front().time;
    for (int k = 0; k < 8; ++k) {
        // The middle of second k, as far as possible from the changes of tone. The PCM begins at
        // the first sample's time, so that time is taken off: for k = 3 and a first time of 0, the
        // frame is 3.5 * 44100 = 154,350.
        const QWORD time = k * kSecond + kSecond / 2;
        const auto frame = static_cast<std::size_t>((time - first) * 44100 / kSecond);
        // The window of 8,820 frames is 0.2 s around that middle and stays inside one tone.
        EXPECT_NEAR(pitch(decoded.pcm, 1, 0, frame - 4410, 8820, 44100), 200 + 100 * k, 8) << "second " << k;
    }
}

// The frequencies follow from the tone of the second in which the range starts: 2.25 s lies in
// second 2 and gives 400 Hz. One reader serves all cases, so each range must also work after
// reading has reached its end, and backwards as well as forwards.
TEST_F(SyncReader, ARangeStartsExactlyWhereItWasAsked) {
    const struct {
        double start;
        double duration;  // 0: to the end
        double hz;
    } cases[] = {
        {3.5, 0, 500}, {0.5, 0, 200}, {2.25, 0.5, 400}, {7.25, 0, 900}, {1.5, 0, 300},
    };
    ComPtr<IWMSyncReader> reader = openReader(L"steps.wma");
    ASSERT_TRUE(reader);
    const PcmFormat format = outputFormat(reader.Get(), 0);
    for (const auto& [start, duration, hz] : cases) {
        SCOPED_TRACE(start);
        const auto startTime = static_cast<QWORD>(start * kSecond);
        ASSERT_EQ(reader->SetRange(startTime, static_cast<LONGLONG>(duration * kSecond)), S_OK);
        const Decoded decoded = readAll(reader.Get(), 1);
        EXPECT_EQ(decoded.end, NS_E_NO_MORE_SAMPLES);
        ASSERT_FALSE(decoded.samples.empty());
        // The first sample starts at the requested time itself and not at the start of the packet
        // that contains it.
        EXPECT_EQ(decoded.samples.front().time, startTime);
        // The sound does not continue what was read before, and the flag tells the caller so.
        EXPECT_TRUE(decoded.samples.front().flags & WM_SF_DISCONTINUITY);
        // A quarter of a second from any of these starts stays within the same tone.
        EXPECT_NEAR(pitch(decoded.pcm, 1, 0, 0, format.rate / 4, format.rate), hz, 8);
        if (duration > 0) {
            const QWORD end = startTime + static_cast<QWORD>(duration * kSecond);
            // The last sample must begin inside the range and reach to within 0.1 s of its end.
            EXPECT_LT(decoded.samples.back().time, end);
            EXPECT_GE(decoded.samples.back().time + decoded.samples.back().duration, end - kSecond / 10);
        }
    }
}

TEST_F(SyncReader, RefusesARangeBeyondTheEndOrOnAClosedReader) {
    ComPtr<IWMSyncReader> reader = openReader(L"steps.wma");
    ASSERT_TRUE(reader);
    // The file lasts 8 seconds, so a start at 20 is beyond it. The next call has a valid start but
    // a negative duration.
    EXPECT_TRUE(FAILED(reader->SetRange(20 * kSecond, 0)));
    EXPECT_TRUE(FAILED(reader->SetRange(0, -1)));
    ASSERT_EQ(reader->Close(), S_OK);
    EXPECT_EQ(reader->SetRange(0, 0), NS_E_INVALID_REQUEST);
}

TEST_F(SyncReader, ReadsCompressedPacketsAndStartsAgainAfterARange) {
    for (const wchar_t* name : {L"tone-stereo.wma", L"tone-mono.mp3"}) {
        SCOPED_TRACE(narrow(name));
        ComPtr<IWMSyncReader> reader = openReader(name);
        ASSERT_TRUE(reader);
        // The plug-in's length scan: compressed to the end, then decoded from the start.
        ASSERT_EQ(reader->SetReadStreamSamples(1, TRUE), S_OK);
        BOOL compressed = FALSE;
        EXPECT_EQ(reader->GetReadStreamSamples(1, &compressed), S_OK);
        EXPECT_TRUE(compressed);
        const Decoded packets = readAll(reader.Get(), 1);
        EXPECT_EQ(packets.end, NS_E_NO_MORE_SAMPLES);
        ASSERT_GT(packets.samples.size(), 20u);
        EXPECT_EQ(packets.samples.front().time, 0u);
        // Packet times must rise strictly, since a caller that finds the length from the last time
        // relies on their order.
        for (std::size_t i = 1; i < packets.samples.size(); ++i)
            ASSERT_GT(packets.samples[i].time, packets.samples[i - 1].time) << "packet " << i;
        const double seconds = name == std::wstring(L"tone-stereo.wma") ? 6 : 4;
        EXPECT_NEAR(packets.samples.back().time / 1e7, seconds, 0.15);

        // The reader has run out, and this takes it back to the start. Without it the second pass
        // would find no samples.
        ASSERT_EQ(reader->SetRange(0, 0), S_OK);
        const Decoded again = readAll(reader.Get(), 1);
        EXPECT_EQ(again.samples.size(), packets.samples.size());
        // Both passes read compressed data, so this compares the packets themselves and not
        // decoded sound.
        EXPECT_EQ(again.pcm, packets.pcm);

        ASSERT_EQ(reader->SetReadStreamSamples(1, FALSE), S_OK);
        // After the change back to decoded reading, the position is still at the end and has to be
        // reset as well.
        ASSERT_EQ(reader->SetRange(0, 0), S_OK);
        // The last argument limits the reading to one sample.
        const Decoded sound = readAll(reader.Get(), 1, 1);
        ASSERT_EQ(sound.samples.size(), 1u);
        EXPECT_LT(sound.samples[0].time, kSecond / 10);
        const PcmFormat format = outputFormat(reader.Get(), 0);
        // Whole frames again, as decoded PCM must have.
        EXPECT_EQ(sound.samples[0].bytes % (format.channels * 2u), 0u);
    }
}

TEST_F(SyncReader, AVideoOnlyFileHasAVideoStreamAndNoAudio) {
    ComPtr<IWMSyncReader> reader = openReader(L"video-only.wmv");
    ASSERT_TRUE(reader);
    ComPtr<IWMProfile> profile;
    ASSERT_EQ(reader.As(&profile), S_OK);
    DWORD streams = 0;
    ASSERT_EQ(profile->GetStreamCount(&streams), S_OK);
    ASSERT_EQ(streams, 1u);
    ComPtr<IWMStreamConfig> config;
    ASSERT_EQ(profile->GetStream(0, &config), S_OK);
    GUID type{};
    EXPECT_EQ(config->GetStreamType(&type), S_OK);
    EXPECT_EQ(type, WMMEDIATYPE_Video);
    EXPECT_EQ(outputFormat(reader.Get(), 0).channels, 0);  // no WAVEFORMATEX
    ASSERT_EQ(reader->SetReadStreamSamples(1, TRUE), S_OK);
    // Compressed reading needs no decoded output, so the packets of a video stream can be counted
    // this way.
    const Decoded packets = readAll(reader.Get(), 1);
    EXPECT_EQ(packets.end, NS_E_NO_MORE_SAMPLES);
    EXPECT_EQ(packets.samples.size(), 10u);  // 1 s at 10 pictures a second
}

TEST_F(SyncReader, RefusesWhatIsNoMediaFileAndLetsTheStreamGo) {
    for (const wchar_t* name : {L"random.wma", L"empty.wma"}) {
        SCOPED_TRACE(narrow(name));
        ComPtr<IWMSyncReader> reader;
        ASSERT_EQ(WMCreateSyncReader(nullptr, WMT_RIGHT_PLAYBACK, &reader), S_OK);
        ComPtr<CMemoryStream> stream = mediaStream(name);
        EXPECT_EQ(reader->OpenStream(stream.Get()), NS_E_UNRECOGNIZED_STREAM_TYPE);
        // Only the test's own pointer is left: a failed open must not keep a reference to the
        // caller's stream.
        EXPECT_EQ(stream->references(), 1u);
        DWORD outputs = 0;
        // After the failure the reader counts as closed.
        EXPECT_EQ(reader->GetOutputCount(&outputs), NS_E_INVALID_REQUEST);
        // The same reader opens a good file afterwards.
        EXPECT_EQ(reader->OpenStream(mediaStream(L"tone-mono.mp3").Get()), S_OK);
    }
}

TEST_F(SyncReader, ATruncatedFilePlaysAsFarAsItGoesThenEnds) {
    ComPtr<IWMSyncReader> reader = openReader(L"truncated.wma");
    ASSERT_TRUE(reader);
    const Decoded decoded = readAll(reader.Get(), 1);
    EXPECT_EQ(decoded.end, NS_E_NO_MORE_SAMPLES);
    // The PCM holds 16-bit values for two channels, so half their number is the frame count. 40 %
    // of 6 s is 2.4 s, which lies between the limits below.
    const double seconds = decoded.pcm.size() / 2 / 44100.0;
    EXPECT_GT(seconds, 2.0);  // 40 % of 6 s
    EXPECT_LT(seconds, 2.7);
    // Measures the second from 1 s to 2 s, which the lower limit above guarantees to exist.
    EXPECT_NEAR(pitch(decoded.pcm, 2, 0, 44100, 44100, 44100), 440, 3);
    ComPtr<INSSBuffer> sample;
    QWORD time = 0, duration = 0;
    // Asking again after the end gives the same answer and no buffer.
    EXPECT_EQ(reader->GetNextSample(1, &sample, &time, &duration, nullptr, nullptr, nullptr),
              NS_E_NO_MORE_SAMPLES);
    EXPECT_FALSE(sample);
}

TEST_F(SyncReader, ReadsOnlyThroughTheCallersStreamAndHoldsItWhileOpen) {
    for (bool withStat : {true, false}) {
        SCOPED_TRACE(withStat ? "with Stat" : "without Stat: the size from a seek to the end");
        ComPtr<CMemoryStream> stream = mediaStream(L"tone-stereo.wma");
        // Without Stat the reader has to find the size by seeking, and everything below must come
        // out the same.
        if (!withStat) stream->refuseStat();
        ComPtr<IWMSyncReader> reader;
        ASSERT_EQ(WMCreateSyncReader(nullptr, WMT_RIGHT_PLAYBACK, &reader), S_OK);
        ASSERT_EQ(reader->OpenStream(stream.Get()), S_OK);
        // An open reader holds a reference of its own, so the caller may release its pointer
        // meanwhile.
        EXPECT_GT(stream->references(), 1u);
        EXPECT_EQ(reader->SetRange(3 * kSecond, 0), S_OK);
        const Decoded decoded = readAll(reader.Get(), 1);
        EXPECT_EQ(decoded.end, NS_E_NO_MORE_SAMPLES);
        // Starting at 3 s in a 6-second file leaves 3 s of sound.
        EXPECT_NEAR(decoded.pcm.size() / 2 / 44100.0, 3.0, 0.1);
        EXPECT_GT(stream->reads(), 0);
        ASSERT_EQ(reader->Close(), S_OK);
        EXPECT_EQ(stream->references(), 1u);
        EXPECT_EQ(reader->Close(), NS_E_INVALID_REQUEST);
    }
    // A reader released while open lets its stream go too.
    ComPtr<CMemoryStream> stream = mediaStream(L"tone-mono.mp3");
    ComPtr<IWMSyncReader> reader;
    ASSERT_EQ(WMCreateSyncReader(nullptr, WMT_RIGHT_PLAYBACK, &reader), S_OK);
    ASSERT_EQ(reader->OpenStream(stream.Get()), S_OK);
    // Drops the only reference to the reader without a Close before it.
    reader.Reset();
    EXPECT_EQ(stream->references(), 1u);
}

TEST_F(SyncReader, PassesOnTheFailureOfTheCallersStream) {
    // At the first byte the header cannot be read; further on, reading samples stops with the failure.
    ComPtr<IWMSyncReader> reader;
    ASSERT_EQ(WMCreateSyncReader(nullptr, WMT_RIGHT_PLAYBACK, &reader), S_OK);
    ComPtr<CMemoryStream> broken = mediaStream(L"tone-stereo.wma");
    broken->failReadingFrom(0);
    EXPECT_EQ(reader->OpenStream(broken.Get()), STG_E_READFAULT);

    ComPtr<CMemoryStream> stream = mediaStream(L"tone-stereo.wma");
    // The header lies before this offset, so opening succeeds and the failure comes while samples
    // are read.
    stream->failReadingFrom(80'000);
    ASSERT_EQ(reader->OpenStream(stream.Get()), S_OK);
    const Decoded decoded = readAll(reader.Get(), 1);
    // The stream's own error comes through and not NS_E_NO_MORE_SAMPLES, so a read failure cannot
    // pass for the end of the file.
    EXPECT_EQ(decoded.end, STG_E_READFAULT);
    // What was decoded before the failure is still delivered.
    EXPECT_GT(decoded.samples.size(), 0u);
}

TEST_F(SyncReader, SelectsStreamsAndRefusesThoseThatDoNotExist) {
    ComPtr<IWMSyncReader> reader = openReader(L"tone-mono.mp3");
    ASSERT_TRUE(reader);
    // Starts as off, so the check for on proves that the call wrote it.
    WMT_STREAM_SELECTION selection = WMT_OFF;
    EXPECT_EQ(reader->GetStreamSelected(1, &selection), S_OK);
    EXPECT_EQ(selection, WMT_ON);  // every stream starts selected
    WORD number = 1;
    WMT_STREAM_SELECTION off = WMT_OFF;
    ASSERT_EQ(reader->SetStreamsSelected(1, &number, &off), S_OK);
    EXPECT_EQ(reader->GetStreamSelected(1, &selection), S_OK);
    EXPECT_EQ(selection, WMT_OFF);
    ComPtr<INSSBuffer> sample;
    QWORD time = 0, duration = 0;
    // Asking for a deselected stream by its number is an invalid request. The next call passes 0,
    // meaning any selected stream, and with none selected it reports the end.
    EXPECT_EQ(reader->GetNextSample(1, &sample, &time, &duration, nullptr, nullptr, nullptr),
              NS_E_INVALID_REQUEST);
    EXPECT_EQ(reader->GetNextSample(0, &sample, &time, &duration, nullptr, nullptr, nullptr),
              NS_E_NO_MORE_SAMPLES);
    WMT_STREAM_SELECTION on = WMT_ON;
    ASSERT_EQ(reader->SetStreamsSelected(1, &number, &on), S_OK);
    // Reading starts again from the beginning once the stream is selected, and 0 now finds it.
    ASSERT_EQ(reader->SetRange(0, 0), S_OK);
    EXPECT_EQ(readAll(reader.Get(), 0, 1).samples.size(), 1u);

    number = 2;
    EXPECT_EQ(reader->SetStreamsSelected(1, &number, &on), E_INVALIDARG);
    EXPECT_EQ(reader->GetNextSample(2, &sample, &time, &duration, nullptr, nullptr, nullptr), E_INVALIDARG);
    DWORD output = 0;
    // Stream 0 is accepted by GetNextSample as a wildcard, but it is no stream with an output.
    EXPECT_EQ(reader->GetOutputNumberForStream(0, &output), E_INVALIDARG);
    ComPtr<IWMOutputMediaProps> props;
    EXPECT_EQ(reader->GetOutputProps(1, &props), E_INVALIDARG);
    EXPECT_EQ(reader->GetStreamNumberForOutput(0, &number), S_OK);
    EXPECT_EQ(number, 1);
}

TEST_F(SyncReader, HandsOutSamplesWhoseLengthStaysWithinTheirMemory) {
    ComPtr<IWMSyncReader> reader = openReader(L"tone-stereo.wma");
    ASSERT_TRUE(reader);
    ComPtr<INSSBuffer> sample;
    QWORD time = 0, duration = 0;
    ASSERT_EQ(reader->GetNextSample(1, &sample, &time, &duration, nullptr, nullptr, nullptr), S_OK);
    BYTE* data = nullptr;
    BYTE* same = nullptr;
    DWORD length = 0, max = 0, again = 0;
    ASSERT_EQ(sample->GetBufferAndLength(&data, &length), S_OK);
    ASSERT_EQ(sample->GetBuffer(&same), S_OK);
    EXPECT_EQ(same, data);
    ASSERT_EQ(sample->GetMaxLength(&max), S_OK);
    // The buffer is exactly as large as its sample, so there is no spare room to grow into.
    EXPECT_EQ(max, length);
    // A length above the maximum would let callers read past the memory. Shrinking to 4 is allowed
    // and shows in GetLength.
    EXPECT_EQ(sample->SetLength(max + 1), E_INVALIDARG);
    EXPECT_EQ(sample->SetLength(4), S_OK);
    EXPECT_EQ(sample->GetLength(&again), S_OK);
    EXPECT_EQ(again, 4u);
}

TEST_F(SyncReader, ChecksItsArgumentsAndServesNoMoreThanItHas) {
    EXPECT_EQ(WMCreateSyncReader(nullptr, WMT_RIGHT_PLAYBACK, nullptr), E_POINTER);
    ComPtr<IWMSyncReader> reader = openReader(L"tone-mono.mp3");
    ASSERT_TRUE(reader);
    QWORD time = 0, duration = 0;
    // The pointer for the sample is required, while the last three results may be null, as the
    // other tests pass them.
    EXPECT_EQ(reader->GetNextSample(1, nullptr, &time, &duration, nullptr, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(reader->OpenStream(nullptr), E_POINTER);
    EXPECT_EQ(reader->QueryInterface(__uuidof(IWMProfile), nullptr), E_POINTER);
    ComPtr<IWMReader> asynchronous;
    EXPECT_EQ(reader.As(&asynchronous), E_NOINTERFACE);
    // A refused interface must leave the pointer null.
    EXPECT_FALSE(asynchronous);
    // Opening by path is not offered by this reader, so files reach it through OpenStream.
    EXPECT_EQ(reader->Open(L"C:\\tests\\media\\tone-mono.mp3"), E_NOTIMPL);
    // A reader that is already open refuses a second stream until it is closed.
    EXPECT_EQ(reader->OpenStream(mediaStream(L"tone-mono.mp3").Get()), NS_E_INVALID_REQUEST);
}

TEST_F(SyncReader, CountsReferencesAndKeepsOneIdentity) {
    ComPtr<IWMSyncReader> reader;
    ASSERT_EQ(WMCreateSyncReader(nullptr, WMT_RIGHT_PLAYBACK, &reader), S_OK);
    EXPECT_EQ(reader->AddRef(), 2u);
    EXPECT_EQ(reader->Release(), 1u);
    ComPtr<IWMProfile> profile;
    ASSERT_EQ(reader.As(&profile), S_OK);
    ComPtr<IUnknown> fromReader, fromProfile;
    ASSERT_EQ(reader.As(&fromReader), S_OK);
    ASSERT_EQ(profile.As(&fromProfile), S_OK);
    // COM compares objects by their IUnknown pointer, so both interfaces must give the same one.
    EXPECT_EQ(fromReader, fromProfile);
    ComPtr<IWMSyncReader> back;
    ASSERT_EQ(profile.As(&back), S_OK);
    EXPECT_EQ(back, reader);
    EXPECT_EQ(reader->AddRef(), 6u);  // reader, profile, two IUnknowns, back, and this one
    // Balances the AddRef above, without which the reader would never be destroyed.
    reader->Release();
}

TEST_F(SyncReader, EightReadersOnEightThreadsDecodeAlike) {
    // The temporary pointer lives until the end of this statement, so the raw pointer is good for
    // the whole of readAll.
    const std::vector<std::int16_t> expected = readAll(openReader(L"tone-stereo.wma").Get(), 1).pcm;
    ASSERT_FALSE(expected.empty());
    // Sized before the threads start: each thread writes to its own element and the vector is
    // never reallocated, so no lock is needed.
    std::vector<std::vector<std::int16_t>> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&result] {
            // Each thread makes its own reader. If that fails, the result stays empty and the
            // comparison below fails, since the expected sound is not empty.
            ComPtr<IWMSyncReader> reader = openReader(L"tone-stereo.wma");
            if (reader) result = readAll(reader.Get(), 1).pcm;
        });
    // All threads must be finished before their results are read.
    for (auto& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_TRUE(result == expected);
}

}  // namespace
}  // namespace zel2::standin::test
