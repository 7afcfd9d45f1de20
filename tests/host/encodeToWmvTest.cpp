/*
 * Encodes four tiny raw frames through encodeToWmv and compares the pictures recorded by the
 * plug-in with the bytes of the input file. The fixture writes the raw file and an output holding
 * "earlier"; encode() opens a new reader for each run, and expectEveryFrame() checks one pass
 * within the recording. One pass hands over each frame once; two passes hand them over twice with
 * a null picture between. The failing runs must name the step that broke and keep the old output.
 */
#include "zel2/host/encodeToWmv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/files.h"
#include "host/recordingPlugin.h"
#include "zel2/host/CHost.h"
#include "zel2/host/CHostLog.h"
#include "zel2/host/CRawFrameReader.h"

// The WMV writing loop against a plug-in of the test's own, whose writer records every picture.
namespace zel2::host {
namespace {

using test::contentOf;
using test::filesLike;
using test::writeFile;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr int width = 6;
constexpr int height = 4;
constexpr int frames = 4;
// Four bytes a pixel: 6 * 4 * 4 = 96 bytes a frame, 384 for the whole file.
constexpr std::size_t frameSize = width * height * 4;

class EncodeToWmv : public ::testing::Test {
protected:
    EncodeToWmv() {
        // Gives each frame its own bytes, so a repeated or skipped one shows: the frames begin
        // with the byte values 0, 225, 194 and 163.
        for (std::size_t i = 0; i < frames * frameSize; ++i) raw += static_cast<char>(i * 5 + i / frameSize);
        writeFile(L"frames in.raw", raw);
        writeFile(out, "earlier");
    }
    ~EncodeToWmv() override {
        DeleteFileW(L"frames in.raw");
        DeleteFileW(out.c_str());
    }

    // Takes the request by value to fill in the file names. The reader gets bottomUp too, so the
    // row order it reports matches the one requested.
    WriteResult encode(VideoRequest request) {
        request.input = L"frames in.raw";
        request.output = out;
        CRawFrameReader reader(request.input, width, height, request.bottomUp);
        progress.clear();
        return encodeToWmv(*plugin, *host, reader, request, [this](double done, double total) {
            progress.push_back(done);
            total_ = total;
        });
    }

    /// The frames of one pass as recorded, from the first at index first.
    void expectEveryFrame(std::size_t first, bool bottomUp, int numerator, int denominator) {
        const std::vector<test::Frame>& recorded = plugin->video->frames;
        // In this helper a failed ASSERT ends just the helper, not the test that called it; it
        // keeps the indexing below within the recording.
        ASSERT_GE(recorded.size(), first + frames);
        for (int i = 0; i < frames; ++i) {
            SCOPED_TRACE(i);
            const test::Frame& frame = recorded[first + static_cast<std::size_t>(i)];
            // Multiplies before dividing, so rounding does not add up from frame to frame: frame 3
            // at 1001/30000 is at 3003 / 30000 = 0.1001 s.
            EXPECT_DOUBLE_EQ(frame.time, i * static_cast<double>(numerator) / denominator);
            EXPECT_EQ(frame.width, width);
            EXPECT_EQ(frame.height, height);
            EXPECT_EQ(frame.bottomUp, bottomUp);
            EXPECT_EQ(frame.pixelFormat, common::IZELPicture::pixelFormatXRGB);
            // Rows are not turned over, even for bottom-up input: the bytes stay as they are and
            // the picture's flag tells the order.
            EXPECT_EQ(frame.pixels, raw.substr(static_cast<std::size_t>(i) * frameSize, frameSize))
                << "the rows as the file holds them";
        }
    }

    const std::wstring out = L"encoded.wmv";
    std::string raw;
    vora::P<CHost> host = vora::newObject<CHost>(vora::newObject<CHostLog>());
    vora::P<test::CRecordingPlugin> plugin = vora::newObject<test::CRecordingPlugin>();
    std::vector<double> progress;
    double total_ = 0;
};

// A frame time of 1001/30000 s, which is no round number, shows whether numerator and denominator
// both reach the plug-in unchanged. Four frames last 4004 / 30000, about 0.133 s.
TEST_F(EncodeToWmv, HandsOverEveryFrameOnceInOnePass) {
    VideoRequest request;
    request.frameNumerator = 1001;
    request.frameDenominator = 30000;
    request.bitrate = 500000;
    const WriteResult result = encode(request);
    ASSERT_TRUE(result.ok) << toUtf8(result.message);
    EXPECT_EQ(result.frames, frames);
    EXPECT_DOUBLE_EQ(result.seconds, frames * 1001.0 / 30000);

    EXPECT_EQ(plugin->requestFlags, common::IZELPlugin::requestVideoFormat);
    const struct {
        // A byte offset into the parameter block. The zeros at 76 and 80 are the peak rate and the
        // two-pass switch, which the next test expects to be set.
        std::size_t offset;
        std::int32_t value;
    } fields[] = {{0, 120},    {4, width}, {8, height}, {20, 500000}, {28, 1001},
                  {32, 30000}, {76, 0},    {80, 0},     {96, 0}};
    for (const auto& [offset, value] : fields) EXPECT_EQ(plugin->field(offset), value) << offset;

    ASSERT_EQ(plugin->video->frames.size(), static_cast<std::size_t>(frames));
    expectEveryFrame(0, false, 1001, 30000);
    std::set<const void*> buffers;
    for (const test::Frame& frame : plugin->video->frames) buffers.insert(frame.data);
    EXPECT_EQ(buffers.size(), 1u) << "one block at a time, given back to the host's pool after each frame";
    EXPECT_EQ(plugin->video->recording.closes, 1);
    // One x for each of the four pictures, between the header and the end that closing adds.
    EXPECT_EQ(contentOf(out), "header xxxxend");
    EXPECT_THAT(filesLike(L"encoded.*.partial.wmv"), IsEmpty());
    // Progress counts frames here, not seconds, and is reported once after each.
    EXPECT_EQ(progress, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(total_, 4);
}

// The recording holds 4 + 1 + 4 = 9 pictures: the first pass at 0 to 3, the null picture at 4, the
// second pass from 5. Progress covers both passes and so runs to 8, while the result still says 4
// frames.
TEST_F(EncodeToWmv, EndsTheFirstOfTwoPassesWithANullPicture) {
    VideoRequest request;
    request.twoPasses = true;
    request.bottomUp = true;
    const WriteResult result = encode(request);
    ASSERT_TRUE(result.ok) << toUtf8(result.message);
    EXPECT_EQ(result.frames, frames) << "each frame counts once";
    EXPECT_EQ(plugin->field(80), 1);
    // The request names no rates and no frame time, so these are the values used when nothing is
    // asked: 2000000 with a peak of twice that, and 1/25 s a frame.
    EXPECT_EQ(plugin->field(76), 4000000) << "a peak above 0, as two passes need";
    EXPECT_EQ(plugin->field(20), 2000000);
    EXPECT_EQ(plugin->field(28), 1);
    EXPECT_EQ(plugin->field(32), 25);

    const std::vector<test::Frame>& recorded = plugin->video->frames;
    ASSERT_EQ(recorded.size(), 2u * frames + 1);
    expectEveryFrame(0, true, 1, 25);
    EXPECT_EQ(recorded[frames].width, 0) << "the null picture between the passes";
    expectEveryFrame(frames + 1, true, 1, 25);
    EXPECT_EQ(progress.size(), 8u);
    EXPECT_EQ(total_, 8);
}

// Failures.write is the index of the picture that fails, counted from 0 over the whole run. With
// four frames a pass, 2 is the third frame, 4 the null picture, and 6 the second frame of pass 2,
// as 5 is its first.
TEST_F(EncodeToWmv, FailsWithTheReasonAndLeavesTheOutputAsItWas) {
    const struct {
        const char* what;
        bool refuse;
        bool twoPasses;
        test::Failures failures;
        const wchar_t* message;
    } cases[] = {
        {"no writer", true, false, {}, L"the plug-in writes no WMV file encoded.wmv: its WMV writer is off"},
        {"open", false, false, {.open = "no codec"}, L"cannot write encoded.wmv: no codec"},
        {"the third frame", false, false, {.write = 2}, L"writing encoded.wmv failed at frame 3: disk full"},
        {"the second pass",
         false,
         true,
         {.write = 6},
         L"writing encoded.wmv failed at frame 2 of pass 2: disk full"},
        {"the null picture",
         false,
         true,
         {.write = 4},
         L"ending the first pass of encoded.wmv failed: disk full"},
        {"close", false, false, {.close = "cannot end"}, L"cannot finish encoded.wmv: cannot end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plugin->refuse = c.refuse;
        // Replaces the whole set of failures, so nothing from the case before carries over to this
        // one.
        plugin->failures = c.failures;
        VideoRequest request;
        request.twoPasses = c.twoPasses;
        const WriteResult result = encode(request);
        EXPECT_FALSE(result.ok);
        EXPECT_THAT(result.message, HasSubstr(c.message));
        EXPECT_EQ(contentOf(out), "earlier");
        EXPECT_THAT(filesLike(L"encoded.*.partial.wmv"), IsEmpty());
        // Without a writer, or with one that failed to open, there is nothing to close; after any
        // later failure exactly one close is expected.
        if (!c.refuse && !c.failures.open) {
            EXPECT_EQ(plugin->video->recording.closes, 1) << "closed however it ended";
        }
    }
}

}  // namespace
}  // namespace zel2::host
