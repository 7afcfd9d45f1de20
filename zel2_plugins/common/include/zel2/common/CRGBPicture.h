#pragma once

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/streams/IMemoryManager.h"
#include "zel2/common/IZELPicture.h"

namespace zel2::common {

/// A 32-bit XRGB picture in a memory block: rows of width x 4 bytes, one after the other, with a
/// time and a flag for bottom-up storage. New blocks (copies, rotations, thumbnails, reading back)
/// come from the memory manager the picture was made with. Rotation spreads its rows over the
/// parallel loop and returns when they are all done. One thread at a time.
class CRGBPicture final : public vora::CObject, public virtual IZELPictureInt {
public:
    /// The block should hold width x height pixels; the picture takes references on it and on the
    /// manager.
    CRGBPicture(vora::IMemoryManager* memoryManager, double time, vora::P<vora::IMemoryBlock> pixels,
                int width, int height, bool bottomUp);

    double getTime() override { return time_; }
    void setTime(double seconds) override { time_ = seconds; }
    int getWidth() override { return width_; }
    int getHeight() override { return height_; }
    bool isBottomUp() override { return bottomUp_; }
    void rotate(int type) override;
    vora::P<IZELPicture> clone() override;
    vora::P<vora::IMemoryBlock> crop(int x, int y, int width, int height) override;
    void copyPixels(void* destination, int stride, int x, int y, int width, int height) override;
    vora::P<IZELPictureInt> getPictureInt() override;
    int getPixelFormat() override { return pixelFormatXRGB; }
    vora::P<vora::IMemoryBlock> getPlane(int plane, int x, int y, int width, int height) override;
    void operation11(int, int, int, int) override {}
    void operation12(int, int, int, int, int, int, int, int, int, int) override {}
    vora::String operation13() override;
    void createThumbnail() override;

    /// The time, the width and the height, the flag, then the block in its own form.
    void serialize(vora::IDataOutStream* out) override;
    /// Reads the same back into a new block, so that a clone keeps the pixels it shares. False,
    /// with the picture as it was, when the block could not be read, a size is negative or the
    /// block is smaller than the picture it came with.
    bool deserialize(vora::IDataInStream* in) override;

private:
    bool holdsPicture() const;
    /// vora::CInvalidObjectStateError when the block is smaller than width x height pixels.
    void checkPixels() const;
    /// Also checks the pixels; vora::CInvalidArgError for a rectangle outside the picture.
    void checkRectangle(int x, int y, int width, int height) const;
    /// A block of size bytes from the manager; null when the manager has none.
    vora::P<vora::IMemoryBlock> newBlock(int size);

    vora::P<vora::IMemoryBlock> pixels_;
    int width_;
    int height_;
    double time_;
    vora::P<vora::IMemoryManager> memoryManager_;
    bool bottomUp_;
};

}  // namespace zel2::common
