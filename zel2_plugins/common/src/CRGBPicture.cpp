/*
 * Holds 4-byte pixels in one block that clones share, and turns, cuts, shrinks and streams them.
 * Operations that change the pixels build a new block and then replace the pointer and the sizes,
 * so a clone keeps what it had. Methods that read pixels by coordinates first check that the block
 * is large enough for the current width and height. Coordinates count stored rows, except in
 * copyPixels, which counts rows from the top of the image.
 */
#include "zel2/common/CRGBPicture.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "vora/core/errors.h"
#include "vora/streams/CMemoryBlock.h"
#include "vora/streams/IDataInStream.h"
#include "vora/streams/IDataOutStream.h"
#include "zel2/concurrency/parallelFor.h"

namespace zel2::common {

namespace {

constexpr int pixelBytes = 4;
constexpr int thumbnailStep = 4;

enum Rotation { rotateNone = 0, rotateQuarter = 1, rotateHalf = 2, rotateBack = 3 };

using Pixel = std::uint32_t;

/// Where the pixel at column x of stored row y goes in a picture of width w and height h.
template <int type>
std::size_t destinationOf(int x, int y, int w, int h) {
    // For the quarter turns a row of the result is h pixels long. With w = 3 and h = 2, the pixel
    // at (0, 0) goes to index 0 * 2 + 1 = 1, the right end of the first row; the half turn sends
    // it to 1 * 3 + 2 = 5, the last pixel; the turn back sends it to 2 * 2 + 0 = 4, the start of
    // the last row.
    if constexpr (type == rotateQuarter) return static_cast<std::size_t>(x) * h + (h - 1 - y);
    if constexpr (type == rotateHalf) return static_cast<std::size_t>(h - 1 - y) * w + (w - 1 - x);
    if constexpr (type == rotateBack) return static_cast<std::size_t>(w - 1 - x) * h + y;
}

template <int type>
void rotateRows(const Pixel* source, Pixel* destination, int w, int h) {
    // Source pixels have distinct targets, so rows can run at the same time without a lock.
    const auto row = [=](int y) {
        const Pixel* from = source + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) destination[destinationOf<type>(x, y, w, h)] = from[x];
    };
    // A single row is done on the calling thread, without the parallel loop.
    if (h == 1) {
        row(0);
    } else {
        Concurrency::parallel_for(0, h, 1, row);
    }
}

}  // namespace

CRGBPicture::CRGBPicture(vora::IMemoryManager* memoryManager, double time, vora::P<vora::IMemoryBlock> pixels,
                         int width, int height, bool bottomUp)
    : pixels_(std::move(pixels)),
      width_(width),
      height_(height),
      time_(time),
      memoryManager_(memoryManager),
      bottomUp_(bottomUp) {}

// Null without a memory manager; rotate and createThumbnail then leave the picture unchanged, and
// crop returns null for a partial rectangle.
vora::P<vora::IMemoryBlock> CRGBPicture::newBlock(int size) {
    return memoryManager_ ? memoryManager_->getBlock(size) : nullptr;
}

// The product is taken in 64 bits: 40000 x 40000 pixels need 6,400,000,000 bytes, more than an int
// holds. A block larger than the picture is accepted.
bool CRGBPicture::holdsPicture() const {
    return width_ >= 0 && height_ >= 0 && pixels_ &&
           static_cast<std::int64_t>(width_) * height_ * pixelBytes <= pixels_->getSize();
}

void CRGBPicture::checkPixels() const {
    if (!holdsPicture())
        throw vora::CInvalidObjectStateError("the pixel block is smaller than the picture", this, nullptr);
}

void CRGBPicture::checkRectangle(int x, int y, int width, int height) const {
    checkPixels();
    // Subtracting on the right avoids the overflow that x + width could cause; it relies on the
    // sign tests before it and on checkPixels having refused negative picture sizes. An empty
    // rectangle may lie on the far edge: x = width_ with width 0 passes.
    if (x < 0 || y < 0 || width < 0 || height < 0 || x > width_ - width || y > height_ - height)
        throw vora::CInvalidArgError("rectangle", "CRGBPicture", this, nullptr);
}

void CRGBPicture::rotate(int type) {
    if (type == rotateNone) return;
    if (type < rotateNone || type > rotateBack)
        throw vora::CInvalidArgError("type", "CRGBPicture::rotate", this, nullptr);
    checkPixels();
    vora::P<vora::IMemoryBlock> rotated = newBlock(pixels_->getSize());
    if (!rotated) return;
    const auto* source = static_cast<const Pixel*>(pixels_->getData());
    auto* destination = static_cast<Pixel*>(rotated->getData());
    // An empty picture has no pixels to move but still swaps its sides below: 0 x 5 becomes 5 x 0.
    if (height_ > 0 && width_ > 0) {
        switch (type) {
            case rotateQuarter:
                rotateRows<rotateQuarter>(source, destination, width_, height_);
                break;
            case rotateHalf:
                rotateRows<rotateHalf>(source, destination, width_, height_);
                break;
            default:
                rotateRows<rotateBack>(source, destination, width_, height_);
                break;
        }
    }
    // Only now may the sides change, since rotateRows needs the old ones: 640 x 480 becomes 480 x
    // 640 after a quarter turn.
    if (type != rotateHalf) std::swap(width_, height_);
    pixels_ = std::move(rotated);
}

vora::P<IZELPicture> CRGBPicture::clone() {
    // Only the reference to the block is passed on, so no pixels are copied here.
    return vora::newObject<CRGBPicture>(memoryManager_.get(), time_, pixels_, width_, height_, bottomUp_);
}

vora::P<vora::IMemoryBlock> CRGBPicture::crop(int x, int y, int width, int height) {
    // The block returned here is still in use by the picture, so writing into it changes the
    // picture too.
    if (x == 0 && y == 0 && width == width_ && height == height_) return pixels_;
    checkRectangle(x, y, width, height);
    vora::P<vora::IMemoryBlock> block = newBlock(width * height * pixelBytes);
    if (!block) return nullptr;
    const auto* from = static_cast<const unsigned char*>(pixels_->getData());
    auto* to = static_cast<unsigned char*>(block->getData());
    const std::size_t rowBytes = static_cast<std::size_t>(width) * pixelBytes;
    for (int k = 0; k < height; ++k)
        std::memcpy(to + k * rowBytes, from + (static_cast<std::size_t>(y + k) * width_ + x) * pixelBytes,
                    rowBytes);
    return block;
}

void CRGBPicture::copyPixels(void* destination, int stride, int x, int y, int width, int height) {
    checkRectangle(x, y, width, height);
    const auto* from = static_cast<const unsigned char*>(pixels_->getData());
    auto* to = static_cast<unsigned char*>(destination);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * pixelBytes;
    for (int k = 0; k < height; ++k) {
        // Converts a display row to a stored one: in a bottom-up picture 480 rows high, display
        // row 10 is stored row 469, and the next display row is 468.
        const int stored = bottomUp_ ? height_ - 1 - y - k : y + k;
        // Widening k first keeps the product out of int range limits, and the signed type lets a
        // negative stride place rows at falling addresses.
        std::memcpy(to + static_cast<std::ptrdiff_t>(k) * stride,
                    from + (static_cast<std::size_t>(stored) * width_ + x) * pixelBytes, rowBytes);
    }
}

vora::P<IZELPictureInt> CRGBPicture::getPictureInt() {
    return vora::P<IZELPictureInt>(this);
}

vora::P<vora::IMemoryBlock> CRGBPicture::getPlane(int plane, int x, int y, int width, int height) {
    return plane < 1 ? crop(x, y, width, height) : nullptr;
}

vora::String CRGBPicture::operation13() {
    return vora::String(vora::nullStringTag);
}

void CRGBPicture::createThumbnail() {
    checkPixels();
    // The division drops leftover columns and rows: 641 x 482 becomes 160 x 120, and a side below
    // 4 becomes 0.
    const int width = width_ / thumbnailStep;
    const int height = height_ / thumbnailStep;
    vora::P<vora::IMemoryBlock> thumbnail = newBlock(width * height * pixelBytes);
    if (!thumbnail) return;
    const auto* from = static_cast<const Pixel*>(pixels_->getData());
    auto* to = static_cast<Pixel*>(thumbnail->getData());
    // Source offsets use the old width_: at 640 pixels a row, thumbnail pixel r = 1, c = 2 comes
    // from index 4 * 640 + 8 = 2568. The sizes are therefore replaced after the loop.
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            to[static_cast<std::size_t>(r) * width + c] =
                from[static_cast<std::size_t>(r) * thumbnailStep * width_ + c * thumbnailStep];
    pixels_ = std::move(thumbnail);
    width_ = width;
    height_ = height;
}

void CRGBPicture::serialize(vora::IDataOutStream* out) {
    out->writeDouble(time_);
    out->writeInt(width_);
    out->writeInt(height_);
    out->writeBool(bottomUp_);
    if (pixels_) {
        pixels_->serialize(out);
    } else {
        out->writeSize(0);
    }
}

bool CRGBPicture::deserialize(vora::IDataInStream* in) {
    // The fields are read in the order serialize writes them, into locals that reach the members
    // only after the check below.
    const double time = in->readDouble();
    const int width = in->readInt();
    const int height = in->readInt();
    const bool bottomUp = in->readBool();
    // The pixels are read into a block of their own, so that a clone sharing the current block
    // keeps its pixels, and damaged data leaves this picture as it was.
    vora::P<vora::IMemoryBlock> pixels = newBlock(1);
    if (!pixels) pixels = vora::newObject<vora::CMemoryBlock>(1, nullptr);
    // The signs are tested before the product, because -2 x -2 would otherwise pass as a picture
    // of 16 bytes.
    if (!pixels->deserialize(in) || width < 0 || height < 0 ||
        static_cast<std::int64_t>(width) * height * pixelBytes > pixels->getSize())
        return false;
    time_ = time;
    width_ = width;
    height_ = height;
    bottomUp_ = bottomUp;
    pixels_ = std::move(pixels);
    return true;
}

}  // namespace zel2::common
