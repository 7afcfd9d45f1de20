/*
 * Checks a reader that cuts a headerless file into frames of a given width and height at 4 bytes a
 * pixel. The tests write a small file, read it frame by frame through one helper, and compare with
 * the bytes written. Since nothing in the file tells its frame size, the constructor has to refuse
 * sizes and lengths that do not fit together, and frameBytes sets the upper limit.
 */
#include "zel2/host/CRawFrameReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "host/files.h"
#include "vora/core/CException.h"
#include "zel2/host/wideText.h"

namespace zel2::host {
namespace {

using test::writeFile;
using ::testing::HasSubstr;

/// Three frames of 3x2 pixels whose every byte tells its frame and place.
std::string threeFrames() {
    std::string bytes;
    // 24 is 3 x 2 pixels of 4 bytes. The step of 64 keeps the frames apart: they hold 0 to 23, 64
    // to 87 and 128 to 151, so a read at a wrong offset shows.
    for (int frame = 0; frame < 3; ++frame)
        for (int i = 0; i < 24; ++i) bytes += static_cast<char>(frame * 64 + i);
    return bytes;
}

// Only for readers of 3x2 frames: readFrame gets a bare pointer, so the 24 bytes here must match
// the reader's frame size.
std::string frameRead(CRawFrameReader& reader) {
    std::string pixels(24, '\0');
    reader.readFrame(pixels.data());
    return pixels;
}

TEST(CRawFrameReader, ReadsFrameAfterFrameAndAgainAfterRewind) {
    const std::string bytes = threeFrames();
    writeFile(L"frames.raw", bytes);
    {
        CRawFrameReader reader(L"frames.raw", 3, 2, true);
        EXPECT_EQ(reader.frameCount(), 3);
        EXPECT_EQ(reader.width(), 3);
        EXPECT_EQ(reader.height(), 2);
        EXPECT_TRUE(reader.bottomUp());
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_EQ(frameRead(reader), bytes.substr(frame * 24, 24)) << frame;
        EXPECT_THROW(frameRead(reader), vora::CException) << "nothing after the last frame";
        // Rewinding comes after the failed read on purpose: running past the end must not spoil
        // the reader.
        reader.rewind();
        EXPECT_EQ(frameRead(reader), bytes.substr(0, 24));
    }
    DeleteFileW(L"frames.raw");
}

TEST(CRawFrameReader, RefusesWhatIsNoWholeNumberOfFrames) {
    // 72 bytes and "12345" make 77, which is 3 x 24 with 5 left over. 30000 x 20000 x 4 is
    // 2,400,000,000 bytes, above the 2,147,483,647 a signed 32-bit number holds. The last three
    // rows use a file of good length, so the frame size alone causes the refusal.
    const struct {
        std::string bytes;
        int width;
        int height;
        const wchar_t* message;
    } cases[] = {
        {"", 3, 2, L"frames.raw holds no frame: it is empty"},
        {threeFrames() + "12345", 3, 2,
         L"frames.raw ends inside a frame: its 77 bytes are 3 frames of 3x2 (24 bytes each) and 5 bytes "
         L"more"},
        {"1234", 3, 2, L"frames.raw ends inside a frame: its 4 bytes are 0 frames of 3x2"},
        {threeFrames(), 0, 0, L"frames of 0x0 cannot be read"},
        {threeFrames(), 3, -2, L"frames of 3x-2 cannot be read"},
        {threeFrames(), 30000, 20000,
         L"frames of 30000x20000 cannot be read: no size, or over 2 GiB a frame"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.message));
        writeFile(L"frames.raw", c.bytes);
        try {
            CRawFrameReader reader(L"frames.raw", c.width, c.height, false);
            ADD_FAILURE() << "taken as " << reader.frameCount() << " frames";
        } catch (const vora::CException& error) {
            EXPECT_THAT(toWide(error.getDescription()), HasSubstr(c.message));
        }
    }
    DeleteFileW(L"frames.raw");
    EXPECT_THROW(CRawFrameReader(L"missing.raw", 3, 2, false), vora::CException);
}

TEST(CRawFrameReader, KnowsTheLargestFrameABlockHolds) {
    EXPECT_EQ(frameBytes(640, 480), 1228800);
    // 536870911 x 4 is 2147483644, the last multiple of 4 that fits in a signed 32-bit number. One
    // pixel more gives 2147483648 and so -1, the same answer as for a side of 0.
    EXPECT_EQ(frameBytes(1, 536870911), 2147483644);
    EXPECT_EQ(frameBytes(1, 536870912), -1);
    EXPECT_EQ(frameBytes(0, 5), -1);
}

}  // namespace
}  // namespace zel2::host
