#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "vora/win32/base/win32Toolkit.h"

#include "zel2/host/frameInput.h"

namespace zel2::host {

/// A file of raw frames, one after the other and nothing else, as ffmpeg writes them with
/// "-f rawvideo -pix_fmt bgr0": 4 bytes a pixel, each frame's rows top row first unless the caller
/// says they are bottom-up. Reads one frame at a time straight into the caller's memory.
class CRawFrameReader final : public IFrameInput {
public:
    /// Throws vora::CError when the size is 0 or more than a frame of 2 GiB, when the file cannot be
    /// opened, holds no frame, or ends inside a frame; the message says how many frames and bytes
    /// are there.
    CRawFrameReader(std::wstring path, int width, int height, bool bottomUp);
    CRawFrameReader(const CRawFrameReader&) = delete;
    CRawFrameReader& operator=(const CRawFrameReader&) = delete;

    int width() const override { return width_; }
    int height() const override { return height_; }
    bool bottomUp() const override { return bottomUp_; }
    int frameCount() const override { return frames_; }
    void readFrame(void* pixels) override;
    void rewind() override;

private:
    const std::wstring path_;
    const int width_;
    const int height_;
    const bool bottomUp_;
    vora::win32::UniqueHandle file_;
    int frames_ = 0;
};

/// The bytes of one frame of that size, or -1 when it is no size (0 or less) or the frame would not
/// fit a memory block (2 GiB).
std::int64_t frameBytes(int width, int height);

}  // namespace zel2::host
