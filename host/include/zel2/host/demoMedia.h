#pragma once

#include <cstdint>
#include <vector>

#include "zel2/host/frameInput.h"
#include "zel2/host/pcmInput.h"

// What zel2_host's demo writes: a tone and a moving test picture, made as they are read, so that
// the demo needs no input file.
namespace zel2::host {

/// Seconds of 16-bit sound, one sine a channel at half of full scale, with fades of 10 ms at both
/// ends so that it starts and stops without a click.
class CToneInput final : public IPcmInput {
public:
    /// One frequency in Hz a channel.
    CToneInput(int rate, std::vector<double> frequencies, double seconds);

    int rate() const override { return rate_; }
    int channels() const override { return static_cast<int>(frequencies_.size()); }
    int bytesPerSample() const override { return 2; }
    double seconds() const override { return static_cast<double>(frames_) / rate_; }
    std::size_t read(void* data, std::size_t size) override;

private:
    const int rate_;
    const std::vector<double> frequencies_;
    const std::int64_t frames_;
    std::int64_t position_ = 0;
};

/// A test picture: eight colour bars, white to black, over the upper three quarters, a grey ramp
/// below them, and a white square with a black edge that crosses from the left edge to the right
/// one over the frames. Top row first.
class CTestPicture final : public IFrameInput {
public:
    static constexpr std::uint32_t bars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00,
                                              0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};

    /// A size of at least 16x16.
    CTestPicture(int width, int height, int frames);

    int width() const override { return width_; }
    int height() const override { return height_; }
    bool bottomUp() const override { return false; }
    int frameCount() const override { return frames_; }
    void readFrame(void* pixels) override;
    void rewind() override { next_ = 0; }

    /// The square's side, and its left edge in a frame (0 in the first, at the right edge in the
    /// last).
    int squareSide() const { return height_ / 5; }
    int squareLeft(int frame) const;
    /// The colour of a pixel of a frame as 0xRRGGBB.
    std::uint32_t colourAt(int frame, int x, int y) const;

private:
    const int width_;
    const int height_;
    const int frames_;
    int next_ = 0;
};

}  // namespace zel2::host
