/*
 * Drives CWMVFormat from its parameter block to the finished file. A test fills a block with
 * parameters, format builds a writer on it, open configures the runtime, writeFrame takes pictures
 * and close ends the file; with two passes, a null picture stands between the first and the
 * second. Results are checked from two sides: lastWriter reports by key what the runtime was told,
 * and packetsOf reads the written file back. Runtime failures are armed with standin::fail, and
 * TearDown checks that nothing of the runtime is left alive.
 */
#include "zel2/wmf/CWMVFormat.h"

#include <gtest/gtest.h>
#include <nserror.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "support/ZelTestHost.h"
#include "support/textSupport.h"
#include "vora/streams/CMemoryBlock.h"
#include "vora/uri/CURI.h"
#include "zel2/common/CRGBPicture.h"
#include "zel2/common/CZELError.h"
#include "zel2_standin/control.h"

namespace zel2::wmf {
namespace {

using standin::lastWriter;
using test::CTestHost;
using vora::test::toUtf8;

using Block = std::array<std::int32_t, 30>;

/// A parameter block of the host: picture size, bit rate and frame duration, one pass.
Block parameters(int width, int height, int bitrate, int numerator = 1, int denominator = 25) {
    // Zeroed first, so the words not set here, the pass and the maximum bit rate among them, stay
    // 0. The first word is the block's size in bytes, 30 * 4 = 120.
    Block block{};
    block[0] = 120;
    // The offsets are in bytes and the block is an array of 32-bit words, hence the division by 4
    // wherever one is used.
    block[CWMVFormat::offsetWidth / 4] = width;
    block[CWMVFormat::offsetHeight / 4] = height;
    block[CWMVFormat::offsetBitrate / 4] = bitrate;
    block[CWMVFormat::offsetFrameNumerator / 4] = numerator;
    block[CWMVFormat::offsetFrameDenominator / 4] = denominator;
    return block;
}

/// A picture whose upper half shows top and lower half bottom, stored in the given order.
vora::P<common::CRGBPicture> picture(CTestHost& host, int width, int height, double time, std::uint32_t top,
                                     bool bottomUp = true, std::uint32_t bottom = 0x000000FFu) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    for (int row = 0; row < height; ++row) {
        // Turns the storage row into the row as seen. For height 48 stored bottom up, row 0
        // becomes 47, which is not below 24, and gets the lower colour; row 47 becomes 0 and gets
        // the upper one.
        const bool upper = (bottomUp ? height - 1 - row : row) < height / 2;
        std::fill_n(pixels.begin() + row * width, width, upper ? top : bottom);
    }
    return vora::newObject<common::CRGBPicture>(
        host.memory.get(), time, vora::newObject<vora::CMemoryBlock>(width * height * 4, pixels.data()),
        width, height, bottomUp);
}

/// A picture that claims another pixel format than XRGB; otherwise the picture it wraps.
class COtherFormatPicture final : public vora::CObject, public virtual common::IZELPicture {
public:
    explicit COtherFormatPicture(vora::P<common::IZELPicture> picture) : picture_(std::move(picture)) {}

    double getTime() override { return picture_->getTime(); }
    int getWidth() override { return picture_->getWidth(); }
    int getHeight() override { return picture_->getHeight(); }
    bool isBottomUp() override { return picture_->isBottomUp(); }
    void rotate(int type) override { picture_->rotate(type); }
    // The clone comes from the wrapped picture, so it reports that picture's format and not the
    // one claimed here.
    vora::P<common::IZELPicture> clone() override { return picture_->clone(); }
    vora::P<vora::IMemoryBlock> crop(int x, int y, int width, int height) override {
        return picture_->crop(x, y, width, height);
    }
    void copyPixels(void* destination, int stride, int x, int y, int width, int height) override {
        picture_->copyPixels(destination, stride, x, y, width, height);
    }
    vora::P<common::IZELPictureInt> getPictureInt() override { return picture_->getPictureInt(); }
    // Time, size and pixels remain those of a valid picture, so only this value can be the cause
    // when the writer refuses it.
    int getPixelFormat() override { return 2; }
    vora::P<vora::IMemoryBlock> getPlane(int plane, int x, int y, int width, int height) override {
        return picture_->getPlane(plane, x, y, width, height);
    }
    void operation11(int, int, int, int) override {}
    void operation12(int, int, int, int, int, int, int, int, int, int) override {}
    vora::String operation13() override { return {}; }
    void createThumbnail() override {}
    void serialize(vora::IDataOutStream* out) override { picture_->serialize(out); }
    bool deserialize(vora::IDataInStream* in) override { return picture_->deserialize(in); }

private:
    vora::P<common::IZELPicture> picture_;
};

/// Each test ends with nothing of the runtime alive and no failure armed.
class WMVFormat : public ::testing::Test {
protected:
    // The fixture holds no writer. Tests keep theirs in local variables, which are gone when the
    // body ends, so this count sees only what was leaked.
    void TearDown() override {
        standin::clearFailures();
        EXPECT_EQ(standin::liveObjects(), 0) << standin::liveObjectNames();
    }

    vora::P<CWMVFormat> format(const char* name, const void* block) {
        // Widens the name character by character, which is right for plain ASCII names only. The
        // same name is used again for the URI, so both must mean the same file.
        const std::wstring path = L"C:\\tests\\wmf\\" + std::wstring(name, name + std::strlen(name));
        // Removes what an earlier run left, so packetsOf cannot read an old file. The result is
        // ignored because there is often nothing to delete.
        DeleteFileW(path.c_str());
        return vora::newObject<CWMVFormat>(
            host.get(), "zel2_wmf",
            vora::newObject<vora::CURI>((std::string("file:///C:/tests/wmf/") + name).c_str()).get(), block);
    }

    /// Writes count frames of one size at 25 a second, alternating red and blue.
    void writeFrames(CWMVFormat& writer, int width, int height, int count, bool bottomUp = true) {
        // Times start at 0 with each call, frame 3 lying at 0.12 s, so a second call repeats the
        // times of the first, as a second pass needs. The lower half is blue in each frame, which
        // makes the odd frames blue all over.
        for (int frame = 0; frame < count; ++frame)
            writer.writeFrame(
                picture(*host, width, height, frame / 25.0, frame % 2 ? 0x000000FFu : 0x00FF0000u, bottomUp)
                    .get());
    }

    vora::P<CTestHost> host = vora::newObject<CTestHost>();
};

// Converts to UTF-8 so that messages can be compared with plain string literals.
std::string errorText(const vora::CException& error) {
    return toUtf8(error.getDescription());
}

/// The compressed packets of stream 1 of a written file: their times and key-frame flags.
std::vector<std::pair<QWORD, bool>> packetsOf(const wchar_t* path) {
    // Loads the whole file into a memory stream and lets a sync reader walk through it. Times are
    // in units of 100 ns, so 400000 is 40 ms.
    std::vector<std::pair<QWORD, bool>> packets;
    HANDLE handle = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(handle, INVALID_HANDLE_VALUE);
    // The expectation above only records the failure and does not return, so the function has to
    // leave here itself.
    if (handle == INVALID_HANDLE_VALUE) return packets;
    const DWORD size = GetFileSize(handle, nullptr);
    // CreateStreamOnHGlobal needs movable memory, which in turn has to be locked to get an address
    // and unlocked again before the stream uses it.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    DWORD read = 0;
    ReadFile(handle, GlobalLock(memory), size, &read, nullptr);
    GlobalUnlock(memory);
    CloseHandle(handle);
    ComPtr<IStream> stream;
    // TRUE hands the memory over to the stream, which frees it with its last release; a GlobalFree
    // here would free it twice.
    EXPECT_EQ(CreateStreamOnHGlobal(memory, TRUE, &stream), S_OK);
    ComPtr<IWMSyncReader> reader;
    EXPECT_EQ(WMCreateSyncReader(nullptr, WMT_RIGHT_PLAYBACK, &reader), S_OK);
    EXPECT_EQ(reader->OpenStream(stream.Get()), S_OK);
    // Makes the reader hand out the compressed samples without decoding them. Their count can then
    // be compared with the number of frames written, and the key-frame flag is that of the stored
    // packet.
    EXPECT_EQ(reader->SetReadStreamSamples(1, TRUE), S_OK);
    for (;;) {
        ComPtr<INSSBuffer> sample;
        QWORD time = 0, duration = 0;
        DWORD flags = 0;
        // Anything but S_OK ends the loop, the end of the file as well as an error, so callers
        // have to check the number of packets.
        if (reader->GetNextSample(1, &sample, &time, &duration, &flags, nullptr, nullptr) != S_OK) break;
        packets.emplace_back(time, (flags & WM_SF_CLEANPOINT) != 0);
    }
    return packets;
}

TEST_F(WMVFormat, SpacesKeyFramesByTheBitRate) {
    // Each limit is tried from both sides. The spacing is in units of 100 ns: 8 s below 300000
    // bits a second, 6 s from there, 4 s from 600000 and 3 s from 2000000.
    const struct {
        int bitrate;
        const char* spacing;
    } cases[] = {{299999, "80000000"}, {300000, "60000000"},  {599999, "60000000"},
                 {600000, "40000000"}, {1999999, "40000000"}, {2000000, "30000000"}};
    for (const auto& [bitrate, spacing] : cases) {
        const Block block = parameters(64, 48, bitrate);
        const auto writer = format("spacing.wmv", block.data());
        writer->open();
        // The spacing is set while opening, so it can be read before any frame is written.
        EXPECT_EQ(lastWriter()["stream1.keyframespacing"], spacing) << bitrate;
        writer->close();
    }
}

TEST_F(WMVFormat, ConfiguresTheCodecsFirstFormatFromTheBlock) {
    const Block block = parameters(640, 480, 1000000);
    const auto writer = format("configured.wmv", block.data());
    writer->open();
    EXPECT_TRUE(writer->isOpen());
    // Two of the values below are derived: the image size is 640 * 480 * 4 = 1228800 bytes, and
    // 1/25 s is 400000 units of 100 ns. No passes are announced, because the block leaves the pass
    // at 0.
    auto report = lastWriter();
    const std::pair<const char*, const char*> expected[] = {
        {"stream1.codec", "Windows Media Video 9"},
        {"stream1.bitrate", "1000000"},
        {"stream1.bufferwindow", "1000"},
        {"stream1.media.width", "640"},
        {"stream1.media.height", "480"},
        {"stream1.media.bits", "32"},
        {"stream1.media.sizeimage", "1228800"},
        {"stream1.media.avgtimeperframe", "400000"},
        {"stream1.media.dwbitrate", "1000000"},
        {"stream1.media.biterrorrate", "100000"},
        {"stream1.media.source", "0 0 640 480"},
        {"profile.version", "0x00080000"},
        {"output", "C:\\tests\\wmf\\configured.wmv"},
        {"input0.passes", "0"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(report[key], value) << key;
    writer->close();
    EXPECT_FALSE(writer->isOpen());
}

TEST_F(WMVFormat, CopiesTheBlockOnlyWhenItsSizeWordFits) {
    Block block = parameters(640, 480, 1000000);
    // Sizes above 120, negative ones and 0 are refused as a whole: nothing is copied, and the
    // writer keeps a zeroed block with its own size word. 121 is the smallest size that is too
    // large.
    for (const std::int32_t size : {200, 121, -1, 0}) {
        block[0] = size;
        const auto writer = format("block.wmv", block.data());
        const auto* copy = static_cast<const std::int32_t*>(writer->getParameters());
        EXPECT_EQ(copy[0], 120) << size;
        for (int i = 1; i < 30; ++i) EXPECT_EQ(copy[i], 0) << size << " at " << 4 * i;
    }
    block[0] = 12;  // the size word, width and height
    // A shorter block is taken as far as it goes: 12 bytes are three words. The copy still says
    // 120, since its size word describes the copy and not what was handed in.
    const auto writer = format("block.wmv", block.data());
    const auto* copy = static_cast<const std::int32_t*>(writer->getParameters());
    EXPECT_EQ(copy[0], 120);
    EXPECT_EQ(copy[1], 640);
    EXPECT_EQ(copy[2], 480);
    EXPECT_EQ(copy[5], 0);  // beyond the size word
}

TEST_F(WMVFormat, WritesEachFrameAtItsTimeFromEitherRowOrder) {
    const Block block = parameters(64, 48, 300000);
    const auto writer = format("frames.wmv", block.data());
    writer->open();
    // Red over blue, then green over blue, either stored bottom row first or top row first.
    writeFrames(*writer, 64, 48, 5, true);
    // The times run on from 0.2 s, so the change of row order falls in the middle of one
    // continuous stream.
    for (int frame = 5; frame < 10; ++frame)
        writer->writeFrame(picture(*host, 64, 48, frame / 25.0, 0x0000FF00u, false).get());
    writer->close();
    const auto packets = packetsOf(L"C:\\tests\\wmf\\frames.wmv");
    ASSERT_EQ(packets.size(), 10u);
    // Exact, although values such as 7 / 25.0 have no exact double: turning seconds into units
    // must not lose one to rounding, so packet 7 has to be at 2800000.
    for (std::size_t i = 0; i < packets.size(); ++i) EXPECT_EQ(packets[i].first, i * 400000) << i;
    // The first packet has to be a key frame, as there is nothing before it to decode from.
    EXPECT_TRUE(packets[0].second);
}

TEST_F(WMVFormat, TwoPassesAnalyseFirstAndWriteInTheSecond) {
    Block block = parameters(64, 48, 300000);
    block[CWMVFormat::offsetPass / 4] = CWMVFormat::passFirst;
    // A first pass requires a maximum bit rate above 0; without this line open would throw.
    block[CWMVFormat::offsetMaxBitrate / 4] = 400000;
    const auto writer = format("twopass.wmv", block.data());
    writer->open();
    EXPECT_EQ(lastWriter()["input0.passes"], "1");
    writeFrames(*writer, 64, 48, 20);
    writer->writeFrame(nullptr);  // ends the first pass
    // The writer moves on in its own copy of the block; the caller's block still names the first
    // pass.
    EXPECT_EQ(static_cast<const std::int32_t*>(writer->getParameters())[CWMVFormat::offsetPass / 4],
              CWMVFormat::passSecond);
    // Frames of the first pass go only to the preprocessor and none is written as a sample, so the
    // caller has to deliver them all again.
    EXPECT_EQ(lastWriter()["input0.samples"], "0");
    EXPECT_EQ(lastWriter()["input0.preprocessed"], "20");
    writeFrames(*writer, 64, 48, 20);
    writer->close();
    // The same 20 frames are now counted as samples, and the file holds 20 packets, not 40.
    EXPECT_EQ(lastWriter()["input0.samples"], "20");
    EXPECT_EQ(packetsOf(L"C:\\tests\\wmf\\twopass.wmv").size(), 20u);
}

TEST_F(WMVFormat, RefusesWhatItCannotWrite) {
    Block twoPasses = parameters(64, 48, 300000);
    twoPasses[CWMVFormat::offsetPass / 4] = CWMVFormat::passFirst;  // and nMaxBitrate 0
    // The check comes before the writer counts as open, so isOpen is false afterwards and no close
    // is needed.
    const auto refused = format("refused.wmv", twoPasses.data());
    try {
        refused->open();
        ADD_FAILURE() << "no error";
    } catch (const common::CZELError& error) {
        EXPECT_EQ(errorText(error), "CWMVFormat::open params.video.vbr.nMaxBitrate must be > 0");
    }
    EXPECT_FALSE(refused->isOpen());

    const Block block = parameters(64, 48, 300000);
    const auto writer = format("refused.wmv", block.data());
    EXPECT_THROW(writer->writeFrame(picture(*host, 64, 48, 0, 0).get()), common::CZELError);  // not open
    writer->open();
    try {
        // A null picture is a signal only during a first pass; with one pass it is an error, and
        // the writer stays open.
        writer->writeFrame(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const common::CZELError& error) {
        EXPECT_EQ(errorText(error), "CWMVFormat::writeFrame pPicture should not be nullptr");
    }
    const auto other = vora::newObject<COtherFormatPicture>(picture(*host, 64, 48, 0, 0));
    try {
        writer->writeFrame(other.get());
        ADD_FAILURE() << "no error";
    } catch (const common::CZELError& error) {
        EXPECT_EQ(errorText(error), "CWMVFormat::writeFrame only supports xrgb images");
    }
    // Pictures the codec was not configured for, or whose time cannot be a sample time.
    const auto small = vora::newObject<common::CRGBPicture>(
        host->memory.get(), 0.0, vora::newObject<vora::CMemoryBlock>(64 * 47 * 4, nullptr), 64, 48, true);
    // 48 by 64 has as many pixels as 64 by 48, so width and height have to be compared, not the
    // area. The picture called small claims 64 by 48, which needs 12288 bytes, but its block has
    // 64 * 47 * 4 = 12032.
    const struct {
        vora::P<common::IZELPicture> picture;
        const char* message;
    } pictures[] = {
        {picture(*host, 48, 64, 0, 0), "CWMVFormat::writeFrame the picture's size is not the configured one"},
        {picture(*host, 64, 47, 0, 0), "CWMVFormat::writeFrame the picture's size is not the configured one"},
        {small, "CWMVFormat::writeFrame the picture's block is smaller than its size"},
        {picture(*host, 64, 48, -0.04, 0),
         "CWMVFormat::writeFrame the picture's time is negative or not a number"},
        {picture(*host, 64, 48, std::nan(""), 0),
         "CWMVFormat::writeFrame the picture's time is negative or not a number"},
        {picture(*host, 64, 48, 1844674407371.0, 0),  // 2^64 units of 100 ns, rounded up
         "CWMVFormat::writeFrame the picture's time is beyond the last sample time"},
        {picture(*host, 64, 48, 1e300, 0),
         "CWMVFormat::writeFrame the picture's time is beyond the last sample time"},
        {picture(*host, 64, 48, std::numeric_limits<double>::infinity(), 0),
         "CWMVFormat::writeFrame the picture's time is beyond the last sample time"},
    };
    // All rows use the same open writer. A refusal therefore has to leave it open, or the next row
    // would get another message than its own.
    for (const auto& [refusedPicture, message] : pictures) {
        try {
            writer->writeFrame(refusedPicture.get());
            ADD_FAILURE() << message << ": no error";
        } catch (const common::CZELError& error) {
            EXPECT_EQ(errorText(error), message);
        }
    }
    EXPECT_EQ(lastWriter()["input0.samples"], "0");  // nothing was written
    writer->close();

    // A block that names no picture, no bit rate or no frame duration never reaches the codec.
    const struct {
        std::size_t offset;
        std::int32_t value;
    } empties[] = {{CWMVFormat::offsetWidth, 0},
                   {CWMVFormat::offsetHeight, -2},
                   {CWMVFormat::offsetBitrate, 0},
                   {CWMVFormat::offsetBitrate, -300000},
                   {CWMVFormat::offsetFrameDenominator, 0},
                   {CWMVFormat::offsetFrameNumerator, 0}};
    for (const auto& [offset, value] : empties) {
        // Each row starts from a valid block and spoils a single word, so the error can only come
        // from that word. Negative values are refused like 0.
        Block empty = parameters(64, 48, 300000);
        empty[offset / 4] = value;
        const auto nothing = format("refused.wmv", empty.data());
        try {
            nothing->open();
            ADD_FAILURE() << offset << ": no error";
        } catch (const common::CZELError& error) {
            EXPECT_EQ(errorText(error),
                      "CWMVFormat::open the parameters give no picture size, bit rate or frame duration")
                << offset;
        }
        EXPECT_FALSE(nothing->isOpen());
    }
}

TEST_F(WMVFormat, MeetsALateWriteWithFlushAndOneMoreTry) {
    const Block block = parameters(64, 48, 300000);
    const auto writer = format("late.wmv", block.data());
    writer->open();
    // The 2 lets two calls through and the 1 limits the failure to one call, so the repeated write
    // succeeds. Without that limit the second try would fail too and writeFrame would throw.
    standin::fail("IWMWriter::WriteSample", NS_E_LATE_OPERATION, 2, 1);  // the third frame's first try
    writeFrames(*writer, 64, 48, 5);
    writer->close();
    // Five samples and five packets: the late frame is neither lost nor written twice.
    EXPECT_EQ(lastWriter()["input0.samples"], "5");
    EXPECT_EQ(packetsOf(L"C:\\tests\\wmf\\late.wmv").size(), 5u);
}

TEST_F(WMVFormat, AFailedCallThrowsWithItsLineAndName) {
    // One row for each failing call with the end of its message. Some results are reported by name
    // and others as unknown, E_ACCESSDENIED for example. The Flush row arms no late write and
    // still fails, so writeFrame also flushes after a sample that was taken at once.
    const struct {
        const char* call;
        HRESULT result;
        // True for calls made by writeFrame: the writer is then opened before the failure is
        // armed. Otherwise open itself has to fail.
        bool whileWriting;
        const char* message;
    } cases[] = {
        {"WMCreateProfileManager", E_OUTOFMEMORY, false, "line 81 error E_OUTOFMEMORY"},
        {"IWMStreamConfig::SetBufferWindow", E_INVALIDARG, false, "line 174 error E_INVALIDARG"},
        {"IWMVideoMediaProps::SetMaxKeyFrameSpacing", E_FAIL, false, "line 179 error E_FAIL"},
        {"IWMWriter::SetOutputFilename", E_ACCESSDENIED, false, "line 218 error unknown"},
        {"IWMWriter::SetProfile", NS_E_INVALID_OUTPUT_FORMAT, false,
         "line 232 error NS_E_INVALID_OUTPUT_FORMAT"},
        {"IWMWriter::BeginWriting", NS_E_VIDEO_CODEC_ERROR, false, "line 249 error NS_E_VIDEO_CODEC_ERROR"},
        {"IWMWriter::WriteSample", NS_E_INVALID_STREAM, true, "line 395 error NS_E_INVALID_STREAM"},
        // Busy after the Flush too: the frame was not taken.
        {"IWMWriter::WriteSample", NS_E_LATE_OPERATION, true, "line 391 error unknown"},
        {"IWMWriter::Flush", E_UNEXPECTED, true, "line 399 error E_UNEXPECTED"},
    };
    const Block block = parameters(64, 48, 300000);
    for (const auto& [call, result, whileWriting, message] : cases) {
        SCOPED_TRACE(call);
        {
            // Lives in an inner block, so that it is destroyed before the live objects are counted
            // at the end of the turn.
            const auto writer = format("failing.wmv", block.data());
            if (whileWriting) writer->open();
            standin::fail(call, result);
            try {
                if (whileWriting)
                    writeFrames(*writer, 64, 48, 1);
                else
                    writer->open();
                ADD_FAILURE() << "no error";
            } catch (const common::CZELError& error) {
                EXPECT_EQ(errorText(error),
                          std::string("CWMVFormat: Error while calling wmf-api in ") + message);
            }
            // Cleared while the writer still exists, so its destruction runs without the armed
            // failure.
            standin::clearFailures();
        }
        EXPECT_EQ(standin::liveObjects(), 0) << standin::liveObjectNames();
    }
}

TEST_F(WMVFormat, AFailedOpenReleasesTheWriterAndMayBeTriedAgain) {
    Block block = parameters(64, 48, 300000);
    // Two passes are requested because the preprocessing pass, the last of the calls below, is
    // begun only then.
    block[CWMVFormat::offsetPass / 4] = CWMVFormat::passFirst;
    block[CWMVFormat::offsetMaxBitrate / 4] = 400000;
    for (const char* call : {"IWMWriter::SetProfile", "IWMWriter::BeginWriting",
                             "IWMWriterPreprocess::BeginPreprocessingPass"}) {
        SCOPED_TRACE(call);
        const auto writer = format("retry.wmv", block.data());
        standin::fail(call, E_FAIL);
        EXPECT_THROW(writer->open(), common::CZELError);
        standin::clearFailures();
        EXPECT_FALSE(writer->isOpen());
        // The writer object still exists here, so it must be the failed open that released the
        // runtime's objects, not the destructor.
        EXPECT_EQ(standin::liveObjects(), 0) << standin::liveObjectNames();  // while the object lives

        // The second try uses the same object, whose parameters must have survived the failure,
        // and goes through both passes.
        writer->open();
        writeFrames(*writer, 64, 48, 2);
        writer->writeFrame(nullptr);
        writeFrames(*writer, 64, 48, 2);
        writer->close();
        // Two packets, not four: only the frames of the second pass are in the file.
        EXPECT_EQ(packetsOf(L"C:\\tests\\wmf\\retry.wmv").size(), 2u);
    }
}

TEST_F(WMVFormat, CloseThrowsWhenEndingFailsAndReleasesTheWriter) {
    const Block block = parameters(64, 48, 300000);
    const auto writer = format("ending.wmv", block.data());
    writer->open();
    writeFrames(*writer, 64, 48, 2);
    standin::fail("IWMWriter::EndWriting", E_FAIL);
    try {
        // The error reaches the caller, but closing is complete all the same: the writer is not
        // open afterwards and need not be closed again.
        writer->close();
        ADD_FAILURE() << "no error";
    } catch (const common::CZELError& error) {
        EXPECT_EQ(errorText(error), "CWMVFormat: Error while calling wmf-api in line 312 error E_FAIL");
    }
    EXPECT_FALSE(writer->isOpen());
    // Counted while the writer object lives, which shows that close itself let go of the runtime
    // even though EndWriting failed.
    EXPECT_EQ(standin::liveObjects(), 0) << standin::liveObjectNames();
}

}  // namespace
}  // namespace zel2::wmf
