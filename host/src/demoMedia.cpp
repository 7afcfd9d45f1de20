/*
 * Calculates demo sound and pictures instead of loading them. The tone has one sine per channel,
 * and the picture has colour bars over a grey ramp with a bordered square that moves from left to
 * right. Both remember how far they have been read, so successive calls continue where the last
 * one stopped.
 */
#include "zel2/host/demoMedia.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace zel2::host {

CToneInput::CToneInput(int rate, std::vector<double> frequencies, double seconds)
    : rate_(rate), frequencies_(std::move(frequencies)), frames_(std::llround(seconds * rate)) {}

std::size_t CToneInput::read(void* data, std::size_t size) {
    const std::size_t frameBytes = frequencies_.size() * 2;
    // Only whole frames are delivered: a 10-byte buffer takes two 4-byte stereo frames. Zero means
    // the tone is over, or the buffer is smaller than a frame.
    const std::int64_t count =
        std::min<std::int64_t>(static_cast<std::int64_t>(size / frameBytes), frames_ - position_);
    if (count <= 0) return 0;
    auto* out = static_cast<unsigned char*>(data);
    const double fade = 0.010 * rate_;
    for (std::int64_t i = 0; i < count; ++i, ++position_) {
        const double t = static_cast<double>(position_) / rate_;
        const double edge = std::min<double>(position_, frames_ - 1 - position_);
        // Fades over 10 ms at both ends, as an abrupt edge would click. At 48000 Hz the fade is
        // 480 frames: level 0 at frame 0, 0.25 at 240, and 0.5 from 480 on.
        const double level = 0.5 * std::min(1.0, edge / fade);
        for (const double frequency : frequencies_) {
            const auto sample = static_cast<std::int16_t>(
                std::lround(level * 32767.0 * std::sin(2 * std::numbers::pi * frequency * t)));
            *out++ = static_cast<unsigned char>(sample);
            *out++ = static_cast<unsigned char>(static_cast<std::uint16_t>(sample) >> 8);
        }
    }
    return static_cast<std::size_t>(count) * frameBytes;
}

CTestPicture::CTestPicture(int width, int height, int frames)
    : width_(width), height_(height), frames_(frames) {}

int CTestPicture::squareLeft(int frame) const {
    const int travel = width_ - squareSide();
    // The last frame lands exactly on the right edge: a travel of 280 over 8 frames moves 40 a
    // frame, from 0 to 280. A single frame would divide by zero, so it stays at 0.
    return frames_ > 1 ? static_cast<int>(std::int64_t{travel} * frame / (frames_ - 1)) : 0;
}

std::uint32_t CTestPicture::colourAt(int frame, int x, int y) const {
    const int side = squareSide();
    const int left = squareLeft(frame);
    const int top = (height_ * 3 / 4 - side) / 2;
    if (x >= left && x < left + side && y >= top && y < top + side) {
        const int border = std::max(1, side / 10);
        const bool edge =
            x < left + border || x >= left + side - border || y < top + border || y >= top + side - border;
        return edge ? 0x000000 : 0xFFFFFF;
    }
    if (y < height_ * 3 / 4) return bars[std::min(7, x * 8 / width_)];
    const auto grey = static_cast<std::uint32_t>(255 * x / std::max(1, width_ - 1));
    return grey << 16 | grey << 8 | grey;
}

void CTestPicture::readFrame(void* pixels) {
    // Reading past the last frame starts again at the first.
    const int frame = next_++ % frames_;
    auto* out = static_cast<unsigned char*>(pixels);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t colour = colourAt(frame, x, y);
            *out++ = static_cast<unsigned char>(colour);        // blue
            *out++ = static_cast<unsigned char>(colour >> 8);   // green
            *out++ = static_cast<unsigned char>(colour >> 16);  // red
            *out++ = 0;
        }
    }
}

}  // namespace zel2::host
