/*
 * Checks the generated tone and test picture by measuring what they produce. The tone is read to
 * its end and the samples are analysed for pitch and level; the picture is asked for single
 * colours and then read as whole frames, whose bytes must agree with those colours. Reading moves
 * both forward, and the picture starts again after rewind().
 */
#include "zel2/host/demoMedia.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/sound.h"

namespace zel2::host {
namespace {

TEST(CToneInput, SoundsOneSineAChannelAndFadesAtItsEnds) {
    CToneInput tone(44100, {440.0, 660.0}, 3.0);
    EXPECT_EQ(tone.channels(), 2);
    EXPECT_EQ(tone.bytesPerSample(), 2);
    EXPECT_DOUBLE_EQ(tone.seconds(), 3.0);
    std::string all;
    std::vector<char> piece(1001);  // an odd size: only whole frames come
    // A read of 0 bytes ends the loop. A frame is 2 channels of 2 bytes, so a buffer of 1001 bytes
    // can take at most 250 frames, 1000 bytes.
    while (const std::size_t got = tone.read(piece.data(), piece.size())) {
        EXPECT_EQ(got % 4, 0u);
        all.append(piece.data(), got);
    }
    const test::Sound sound = test::fromPcm(all.data(), all.size(), 44100, 2, 2);
    EXPECT_EQ(sound.frames(), 3u * 44100);
    const test::Sound middle = sound.slice(1.0, 2.0);
    EXPECT_NEAR(test::dominantFrequency(middle.channels[0], 44100), 440.0, 1.0);
    EXPECT_NEAR(test::dominantFrequency(middle.channels[1], 44100), 660.0, 1.0);
    // A sine with a peak of 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. The middle second is
    // used because the fades would lower it.
    EXPECT_NEAR(test::rms(middle.channels[0]), 0.5 / std::sqrt(2.0), 0.01);
    EXPECT_LT(test::rms(sound.slice(0, 0.002).channels[0]), 0.1) << "fading in";
    EXPECT_LT(test::rms(sound.slice(2.998, 3.0).channels[1]), 0.1) << "fading out";
}

TEST(CTestPicture, ShowsBarsAndASquareThatCrossesThem) {
    CTestPicture picture(320, 240, 75);
    const int side = picture.squareSide();
    EXPECT_EQ(side, 48);
    EXPECT_EQ(picture.squareLeft(0), 0);
    // The last of the 75 frames has the square at the right edge: 320 - 48 = 272.
    EXPECT_EQ(picture.squareLeft(74), 320 - side);
    EXPECT_LT(picture.squareLeft(30), picture.squareLeft(31));
    for (int bar = 0; bar < 8; ++bar)
        EXPECT_EQ(picture.colourAt(0, bar * 40 + 20, 0), CTestPicture::bars[bar]) << bar;
    EXPECT_EQ(picture.colourAt(0, 0, 239), 0x000000u) << "the ramp starts black";
    EXPECT_EQ(picture.colourAt(0, 319, 239), 0xFFFFFFu) << "and ends white";
    // A row through the square's centre: (180 - 48) / 2 = 66 is its top, and 66 + 24 = 90.
    const int middle = (180 - side) / 2 + side / 2;
    EXPECT_EQ(picture.colourAt(0, side / 2, middle), 0xFFFFFFu) << "the square's inside";
    EXPECT_EQ(picture.colourAt(0, 0, middle), 0x000000u) << "its edge";
    // Column 42 lies in bar 1, columns 40 to 79, but the square covers 0 to 47 in frame 0. By
    // frame 74 it covers 272 to 319 and the bar shows.
    EXPECT_EQ(picture.colourAt(0, 42, middle), 0xFFFFFFu);
    EXPECT_EQ(picture.colourAt(74, 42, middle), CTestPicture::bars[1]) << "gone from the left by the end";

    // The frames as read are the colours, blue first, and follow each other until rewound.
    std::vector<unsigned char> pixels(320 * 240 * 4);
    std::vector<std::vector<unsigned char>> frames;
    for (int frame = 0; frame < 3; ++frame) {
        picture.readFrame(pixels.data());
        // Stores a copy, as the next readFrame() writes over the same buffer.
        frames.push_back(pixels);
        const int x = picture.squareLeft(frame) + side / 2;
        const unsigned char* at = &pixels[(static_cast<std::size_t>(middle) * 320 + x) * 4];
        EXPECT_EQ((std::vector<unsigned>{at[0], at[1], at[2], at[3]}),
                  (std::vector<unsigned>{255, 255, 255, 0}));
        // Row 10 is above the square, so bar 1 shows here in each of the three frames.
        const unsigned char* yellow = &pixels[(10 * 320 + 60) * 4];
        EXPECT_EQ((std::vector<unsigned>{yellow[0], yellow[1], yellow[2], yellow[3]}),
                  (std::vector<unsigned>{0, 255, 255, 0}));
    }
    EXPECT_NE(frames[0], frames[2]);
    picture.rewind();
    picture.readFrame(pixels.data());
    EXPECT_EQ(pixels, frames[0]) << "the first frame again";
}

}  // namespace
}  // namespace zel2::host
