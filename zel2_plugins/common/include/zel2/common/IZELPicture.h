#pragma once

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/streams/IMemoryBlock.h"
#include "vora/streams/ISerializable.h"
#include "vora/text/String.h"

namespace zel2::common {

class IZELPictureInt;

/// A picture of the framework: width x height pixels in one memory block, rows stored one after the
/// other, top row first unless the picture is bottom-up. "Stored" coordinates count rows as they lie
/// in the block. One thread at a time.
class IZELPicture : public virtual vora::IBase, public virtual vora::ISerializable {
public:
    /// The only pixel format: 4 bytes a pixel, blue, green, red and one byte that carries nothing.
    static constexpr int pixelFormatXRGB = 1;

    /// Seconds.
    virtual double getTime() = 0;
    virtual int getWidth() = 0;
    virtual int getHeight() = 0;
    /// True when the first stored row is the bottom row of the image.
    virtual bool isBottomUp() = 0;
    /// Turns the picture in place in stored coordinates: 0 nothing, 1 a quarter turn clockwise, 2 a
    /// half turn, 3 a quarter turn counter-clockwise (for a top-down picture; a bottom-up one turns
    /// the other way on screen). Another type is a vora::CInvalidArgError.
    virtual void rotate(int type) = 0;
    /// A new picture sharing this one's pixels until either is rotated or shrunk.
    virtual vora::P<IZELPicture> clone() = 0;
    /// The pixels of a rectangle in stored coordinates: the picture's own block for the whole
    /// picture, else a copy. A rectangle outside the picture is a vora::CInvalidArgError.
    virtual vora::P<vora::IMemoryBlock> crop(int x, int y, int width, int height) = 0;
    /// Copies a rectangle in display coordinates (top row first, whatever the storage) into
    /// caller memory, row k at destination + k x stride.
    virtual void copyPixels(void* destination, int stride, int x, int y, int width, int height) = 0;
    virtual vora::P<IZELPictureInt> getPictureInt() = 0;
    virtual int getPixelFormat() = 0;
    /// crop for plane 0 (and below); null for any other plane.
    virtual vora::P<vora::IMemoryBlock> getPlane(int plane, int x, int y, int width, int height) = 0;
    virtual void operation11(int first, int second, int third, int fourth) = 0;
    virtual void operation12(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8, int a9,
                             int a10) = 0;
    virtual vora::String operation13() = 0;
    /// Shrinks the picture in place to a quarter of its width and height, keeping every fourth
    /// pixel of every fourth row.
    virtual void createThumbnail() = 0;
};

/// The picture with its time writable.
class IZELPictureInt : public virtual IZELPicture {
public:
    virtual void setTime(double seconds) = 0;
};

}  // namespace zel2::common
