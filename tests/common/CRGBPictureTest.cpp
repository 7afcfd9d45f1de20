#include "zel2/common/CRGBPicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "support/DataStreams.h"
#include "vora/core/errors.h"
#include "vora/streams/CMemoryBlock.h"
#include "vora/streams/CMemoryManager.h"

namespace zel2::common {
namespace {

using Pixels = std::vector<std::uint32_t>;

/// Pictures whose pixels are numbered 1, 2, 3, ... in stored order.
class CRGBPictureTest : public ::testing::Test {
protected:
    vora::P<CRGBPicture> make(int width, int height, bool bottomUp = false) {
        Pixels pixels(static_cast<std::size_t>(width) * height);
        std::iota(pixels.begin(), pixels.end(), 1u);
        const auto block =
            vora::newObject<vora::CMemoryBlock>(static_cast<int>(pixels.size() * 4), pixels.data());
        return vora::newObject<CRGBPicture>(memory.get(), 1.5, block, width, height, bottomUp);
    }

    static Pixels pixelsOf(vora::IMemoryBlock& block) {
        const auto* at = static_cast<const std::uint32_t*>(block.getData());
        return Pixels(at, at + block.getSize() / 4);
    }
    static Pixels pixelsOf(IZELPicture& picture) {
        return pixelsOf(*picture.crop(0, 0, picture.getWidth(), picture.getHeight()));
    }

    vora::P<vora::IMemoryManager> memory = vora::newObject<vora::CMemoryManager>();
};

TEST_F(CRGBPictureTest, RotatesInStoredCoordinates) {
    // 1 2 3
    // 4 5 6
    const struct {
        int type;
        int width;
        int height;
        Pixels pixels;
    } cases[] = {
        {1, 2, 3, {4, 1, 5, 2, 6, 3}},  // the former top-left pixel is now top-right
        {2, 3, 2, {6, 5, 4, 3, 2, 1}},
        {3, 2, 3, {3, 6, 2, 5, 1, 4}},
    };
    for (const auto& [type, width, height, pixels] : cases) {
        const auto picture = make(3, 2);
        picture->rotate(type);
        EXPECT_EQ(picture->getWidth(), width) << type;
        EXPECT_EQ(picture->getHeight(), height) << type;
        EXPECT_EQ(pixelsOf(*picture), pixels) << type;
        EXPECT_EQ(picture->getTime(), 1.5);
    }
}

TEST_F(CRGBPictureTest, FourQuarterTurnsGiveThePictureBack) {
    for (const auto& [width, height] :
         {std::pair{3, 2}, std::pair{1, 7}, std::pair{7, 1}, std::pair{257, 131}}) {
        const auto picture = make(width, height);
        const Pixels before = pixelsOf(*picture);
        for (int i = 0; i < 4; ++i) picture->rotate(1);
        EXPECT_EQ(pixelsOf(*picture), before) << width << "x" << height;
        picture->rotate(1);
        picture->rotate(3);
        EXPECT_EQ(pixelsOf(*picture), before) << width << "x" << height;
    }
}

TEST_F(CRGBPictureTest, TypeZeroLeavesTheBlockAndOthersAreRefused) {
    const auto picture = make(3, 2);
    const auto block = picture->crop(0, 0, 3, 2);
    picture->rotate(0);
    EXPECT_EQ(picture->crop(0, 0, 3, 2), block);
    EXPECT_THROW(picture->rotate(4), vora::CInvalidArgError);
    EXPECT_THROW(picture->rotate(-1), vora::CInvalidArgError);
    EXPECT_EQ(picture->crop(0, 0, 3, 2), block);
}

TEST_F(CRGBPictureTest, CropsTheWholePictureWithoutCopying) {
    const auto picture = make(4, 3);
    const auto whole = picture->crop(0, 0, 4, 3);
    EXPECT_EQ(whole, picture->getPlane(0, 0, 0, 4, 3));
    EXPECT_EQ(pixelsOf(*picture->crop(1, 1, 2, 2)), (Pixels{6, 7, 10, 11}));
    EXPECT_FALSE(picture->getPlane(1, 0, 0, 4, 3));
    EXPECT_THROW(picture->crop(3, 0, 2, 1), vora::CInvalidArgError);
    EXPECT_THROW(picture->crop(0, -1, 1, 1), vora::CInvalidArgError);
}

TEST_F(CRGBPictureTest, CopiesPixelsInDisplayOrder) {
    for (const bool bottomUp : {false, true}) {
        const auto picture = make(3, 3, bottomUp);
        Pixels copy(2 * 4, 0);  // a stride of 4 pixels
        picture->copyPixels(copy.data(), 16, 1, 0, 2, 2);
        const Pixels expected = bottomUp ? Pixels{8, 9, 0, 0, 5, 6, 0, 0} : Pixels{2, 3, 0, 0, 5, 6, 0, 0};
        EXPECT_EQ(copy, expected) << bottomUp;
    }
}

TEST_F(CRGBPictureTest, ThumbnailKeepsEveryFourthPixel) {
    const auto picture = make(10, 7);
    picture->createThumbnail();
    EXPECT_EQ(picture->getWidth(), 2);
    EXPECT_EQ(picture->getHeight(), 1);
    EXPECT_EQ(pixelsOf(*picture), (Pixels{1, 5}));
}

TEST_F(CRGBPictureTest, AClonesPixelsStayWhenTheOriginalTurns) {
    const auto picture = make(3, 2);
    const auto clone = picture->clone();
    EXPECT_EQ(clone->crop(0, 0, 3, 2), picture->crop(0, 0, 3, 2));
    picture->rotate(2);
    EXPECT_EQ(pixelsOf(*clone), (Pixels{1, 2, 3, 4, 5, 6}));
    picture->createThumbnail();
    EXPECT_EQ(pixelsOf(*clone), (Pixels{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(picture->getPictureInt().get(), static_cast<IZELPictureInt*>(picture.get()));
    picture->setTime(4.0);
    EXPECT_EQ(picture->getTime(), 4.0);
    EXPECT_EQ(picture->getPixelFormat(), IZELPicture::pixelFormatXRGB);
    EXPECT_TRUE(picture->operation13()->isNull());
}

TEST_F(CRGBPictureTest, SerialisesAndReadsBack) {
    const auto picture = make(3, 2, true);
    vora::test::VectorDataOutStream out;
    picture->serialize(&out);

    const auto empty = vora::newObject<CRGBPicture>(memory.get(), 0.0, nullptr, 0, 0, false);
    vora::test::VectorDataInStream in(out.bytes);
    ASSERT_TRUE(empty->deserialize(&in));
    EXPECT_EQ(empty->getTime(), 1.5);
    EXPECT_EQ(empty->getWidth(), 3);
    EXPECT_EQ(empty->getHeight(), 2);
    EXPECT_TRUE(empty->isBottomUp());
    EXPECT_EQ(pixelsOf(*empty), (Pixels{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(in.isEof());
}

TEST_F(CRGBPictureTest, RefusesDataThatClaimsMorePixelsThanItBrings) {
    vora::test::VectorDataOutStream out;
    out.writeDouble(0.0);
    out.writeInt(1000);
    out.writeInt(1000);
    out.writeBool(false);
    out.writeSize(8);
    out.write("12345678", 8);
    const auto tooMany = out.bytes;
    out.bytes.clear();
    out.writeDouble(0.0);
    out.writeInt(-2);
    out.writeInt(-1);
    out.writeBool(true);
    out.writeSize(8);
    out.write("12345678", 8);
    for (const auto& bytes : {tooMany, out.bytes}) {
        const auto picture = make(1, 1);
        vora::test::VectorDataInStream in(bytes);
        EXPECT_FALSE(picture->deserialize(&in));
        // Left as it was.
        EXPECT_EQ(picture->getTime(), 1.5);
        EXPECT_EQ(picture->getWidth(), 1);
        EXPECT_EQ(picture->getHeight(), 1);
        EXPECT_FALSE(picture->isBottomUp());
        EXPECT_EQ(pixelsOf(*picture), Pixels{1});
    }
}

TEST_F(CRGBPictureTest, ReadingBackLeavesTheClonesPixelsAlone) {
    const auto source = make(2, 1);
    vora::test::VectorDataOutStream out;
    source->serialize(&out);
    const auto picture = make(2, 1);
    const auto before = picture->crop(0, 0, 2, 1);
    static_cast<std::uint32_t*>(before->getData())[0] = 7;
    const auto clone = picture->clone();
    vora::test::VectorDataInStream in(out.bytes);
    ASSERT_TRUE(picture->deserialize(&in));
    EXPECT_EQ(pixelsOf(*picture), (Pixels{1, 2}));
    EXPECT_EQ(pixelsOf(*clone), (Pixels{7, 2}));
}

}  // namespace
}  // namespace zel2::common
