/*
 * Encodes a small WAV file through encodeToWma and compares what the recording plug-in was handed
 * with the samples that went in. The fixture writes the WAV and an output holding "earlier";
 * encode() opens a new reader for each run and collects the progress reports. The plug-in can be
 * told to refuse or to fail at a chosen step, and after each such run the old output must still be
 * there with no partial file beside it.
 */
#include "zel2/host/encodeToWma.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/files.h"
#include "host/recordingPlugin.h"
#include "zel2/host/CHost.h"
#include "zel2/host/CHostLog.h"
#include "zel2/host/CWavReader.h"
#include "zel2/host/CWavWriter.h"
#include "zel2/host/interruption.h"

// The WMA writing loop against a plug-in of the test's own, whose writer records what it is handed.
namespace zel2::host {
namespace {

using test::contentOf;
using test::filesLike;
using test::writeFile;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

class EncodeToWma : public ::testing::Test {
protected:
    // The i / 251 term keeps the pattern from repeating every 256 bytes. A chunk of 4096 frames is
    // 24576 bytes, 96 * 256, so without it the full chunks would be identical and a repeated or
    // swapped one would go unnoticed.
    EncodeToWma() {
        // 10000 stereo frames of 24 bits: not a whole number of chunks.
        for (int i = 0; i < 10000 * 6; ++i) samples += static_cast<char>(i * 13 + i / 251);
        CWavWriter wav(L"encode in.wav", 48000, 2, 3);
        wav.write(samples.data(), samples.size());
        wav.commit();
        writeFile(out, "earlier");
    }
    ~EncodeToWma() override {
        DeleteFileW(L"encode in.wav");
        DeleteFileW(out.c_str());
    }

    // Input and output are set here whatever the caller gave; the other settings pass through.
    // Progress is not cleared between calls, so its size means something only after a single
    // encode.
    WriteResult encode(const EncodeRequest& given = {}) {
        EncodeRequest request = given;
        request.input = L"encode in.wav";
        request.output = out;
        CWavReader wav(request.input);
        return encodeToWma(*plugin, *host, wav, request, [this](double done, double total) {
            progress.push_back(done);
            EXPECT_NEAR(total, 10000.0 / 48000, 1e-9);
        });
    }

    const std::wstring out = L"encoded.wma";
    std::string samples;
    vora::P<CHost> host = vora::newObject<CHost>(vora::newObject<CHostLog>());
    vora::P<test::CRecordingPlugin> plugin = vora::newObject<test::CRecordingPlugin>();
    std::vector<double> progress;
};

// 10000 frames split into chunks of at most 4096 need at least three, and the last one is short.
TEST_F(EncodeToWma, HandsOverEverySampleInOrderWithItsTime) {
    const WriteResult result = encode();
    ASSERT_TRUE(result.ok) << toUtf8(result.message);
    EXPECT_NEAR(result.seconds, 10000.0 / 48000, 1e-12);
    EXPECT_EQ(plugin->requestFlags, common::IZELPlugin::requestAudioFormat);
    // field() takes a byte offset into the parameter block: the size comes first, then rate,
    // channels and bytes per sample from byte 96 on.
    EXPECT_EQ(plugin->field(0), 120);
    EXPECT_EQ(plugin->field(96), 48000);
    EXPECT_EQ(plugin->field(100), 2);
    EXPECT_EQ(plugin->field(104), 3);
    // The 32-bit fields between the size and the audio settings, bytes 4 to 95, have to be zero.
    for (std::size_t offset = 4; offset < 96; offset += 4) EXPECT_EQ(plugin->field(offset), 0) << offset;

    test::CRecordingAudioFormat& format = *plugin->audio;
    EXPECT_EQ(format.bitrate, 160000);
    EXPECT_EQ(format.quality, -1) << "a constant rate: the quality is left alone";
    EXPECT_EQ(format.recording.opens, 1);
    EXPECT_EQ(format.recording.closes, 1);
    // The writer wrote to a name of its own beside the output, which then became the output.
    EXPECT_THAT(toUtf8(format.recording.path), MatchesRegex(R"(.*\\encoded\.\d+\.partial\.wma)"));
    // The recorded file has one x for each chunk between its header and end, so this shows that
    // the finished file, and not a half-written one, took the output's name.
    EXPECT_EQ(contentOf(out), "header " + std::string(format.chunks.size(), 'x') + "end");
    EXPECT_THAT(filesLike(L"encoded.*.partial.wma"), IsEmpty());

    std::string handed;
    std::set<const void*> buffers;
    std::size_t frames = 0;
    for (const test::Chunk& chunk : format.chunks) {
        // The stamp is the count of frames handed over before, divided by the rate: after one
        // chunk of 4096 frames it is 4096 / 48000, about 0.085 s.
        EXPECT_DOUBLE_EQ(chunk.time, frames / 48000.0) << "stamped with the frames before it";
        EXPECT_EQ(chunk.bytes.size() % 6, 0u);
        EXPECT_LE(chunk.bytes.size(), 4096u * 6);
        frames += chunk.bytes.size() / 6;
        handed += chunk.bytes;
        buffers.insert(chunk.data);
    }
    EXPECT_EQ(handed, samples);
    EXPECT_GE(format.chunks.size(), 3u);
    EXPECT_EQ(buffers.size(), 1u) << "one block at a time, given back to the host's pool after each chunk";
    ASSERT_EQ(progress.size(), format.chunks.size());
    EXPECT_DOUBLE_EQ(progress.back(), result.seconds);
}

TEST_F(EncodeToWma, AsksForAQualityInsteadOfABitRate) {
    EncodeRequest request;
    request.quality = 0.9;
    ASSERT_TRUE(encode(request).ok);
    EXPECT_EQ(plugin->audio->quality, 0.9);
    EXPECT_EQ(plugin->audio->bitrate, -1);

    // A quality of 0 asks for none, so the bit rate counts again.
    request.quality = 0;
    request.bitrate = 64000;
    ASSERT_TRUE(encode(request).ok);
    EXPECT_EQ(plugin->audio->bitrate, 64000);
}

// Each case breaks one step, from asking for the writer to finding the finished file.
// Failures.write counts from 0, so 1 fails the second chunk; its time, 4096 / 48000 s, is shown as
// 0.09 s.
TEST_F(EncodeToWma, FailsWithTheReasonAndLeavesTheOutputAsItWas) {
    const struct {
        const char* what;
        bool refuse;
        test::Failures failures;
        const wchar_t* message;
        // 0 where the writer never opened; once it has opened, a failure must still close it
        // exactly once.
        int closes;
    } cases[] = {
        {"no writer", true, {}, L"the plug-in writes no WMA file encoded.wma: its WMA writer is off", 0},
        {"open", false, {.open = "no codec"}, L"cannot write encoded.wma: no codec", 0},
        {"the second chunk", false, {.write = 1}, L"writing encoded.wma failed at 0.09 s: disk full", 1},
        {"close", false, {.close = "cannot end"}, L"cannot finish encoded.wma: cannot end", 1},
        {"no file", false, {.writeNoFile = true}, L"the plug-in wrote no file for encoded.wma: ", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plugin->refuse = c.refuse;
        plugin->failures = c.failures;
        const WriteResult result = encode();
        EXPECT_FALSE(result.ok);
        EXPECT_THAT(result.message, HasSubstr(c.message));
        // A refused request leaves no writer to look at.
        if (plugin->audio) {
            EXPECT_EQ(plugin->audio->recording.closes, c.closes);
        }
        EXPECT_EQ(contentOf(out), "earlier");
        EXPECT_THAT(filesLike(L"encoded.*.partial.wma"), IsEmpty());
    }
}

// The progress callback asks for the stop, so the request comes while the writer is open and has
// already taken audio. The run must close the writer and drop its partial file.
TEST_F(EncodeToWma, StopsWhenInterruptedAndLeavesTheOutputAsItWas) {
    EncodeRequest request;
    request.input = L"encode in.wav";
    request.output = out;
    CWavReader wav(request.input);
    const WriteResult result =
        encodeToWma(*plugin, *host, wav, request, [](double, double) { requestInterruption(); });
    clearInterruption();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, L"interrupted");
    EXPECT_EQ(plugin->audio->recording.closes, 1);
    EXPECT_EQ(contentOf(out), "earlier");
    EXPECT_THAT(filesLike(L"encoded.*.partial.wma"), IsEmpty());
}

// The output's name belongs to a folder, which has to be found out before the plug-in is asked for
// anything: requests stays 0.
TEST_F(EncodeToWma, MakesNoWriterForAnOutputThatCannotBeWritten) {
    CreateDirectoryW(L"folder.wma", nullptr);
    EncodeRequest request;
    request.input = L"encode in.wav";
    request.output = L"folder.wma";
    CWavReader wav(request.input);
    const WriteResult result = encodeToWma(*plugin, *host, wav, request);
    // Removed before the checks, so the folder does not remain for later runs.
    RemoveDirectoryW(L"folder.wma");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, L"folder.wma is a folder: name a file to write");
    EXPECT_EQ(plugin->requests, 0);
}

}  // namespace
}  // namespace zel2::host
