#pragma once

namespace zel2::host {

/// Pictures for the WMV writer, all of one size, in the layout of common::CRGBPicture: 4 bytes a
/// pixel (blue, green, red, one that carries nothing), rows of width x 4 bytes one after the other.
/// A raw file of frames, or pictures made on the spot. One thread at a time.
class IFrameInput {
public:
    virtual ~IFrameInput() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    /// True when each frame's first row is the bottom row of the picture.
    virtual bool bottomUp() const = 0;
    virtual int frameCount() const = 0;
    /// Fills pixels (width x height x 4 bytes) with the next frame; after the last one, call rewind
    /// before reading again. Throws vora::CError when the frame cannot be had.
    virtual void readFrame(void* pixels) = 0;
    /// Goes back to the first frame, for a second pass.
    virtual void rewind() = 0;
};

}  // namespace zel2::host
