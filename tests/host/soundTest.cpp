/*
 * Checks the sound helpers that other tests measure audio with, so that a wrong reading there is
 * not the ruler's fault. readWav and fromPcm turn PCM into one float vector per channel, and the
 * measuring functions are tried on tones of known pitch and level and on silence. The last test
 * writes a sound file, then spoils it in one way at a time to see readWav refuse it.
 */
#include "support/sound.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/media.h"

namespace zel2::test {
namespace {

using vora::test::mediaPath;

TEST(Sound, ReadsEverySampleFormOfFfmpegsWavFiles) {
    for (const auto& [name, bytes] :
         {std::pair{L"tone-u8.wav", 1}, {L"tone-s24.wav", 3}, {L"tone-s32.wav", 4}}) {
        SCOPED_TRACE(std::string(name, name + wcslen(name)));
        const Sound sound = readWav(mediaPath(name));
        EXPECT_EQ(sound.rate, 22050);
        EXPECT_EQ(sound.bytesPerSample, bytes);
        // An ASSERT, as the lines below index channels[0].
        ASSERT_EQ(sound.channelCount(), 1);
        EXPECT_EQ(sound.frames(), 22050u);
        EXPECT_NEAR(dominantFrequency(sound.channels[0], sound.rate), 1000.0, 0.5);
        EXPECT_NEAR(amplitudeAt(sound.channels[0], sound.rate, 1000.0), 0.5, 0.01);
        // A sine's RMS is its amplitude over the square root of 2, here about 0.354. It would rise
        // if noise or another tone were mixed in, which the check at 1000 Hz alone could miss.
        EXPECT_NEAR(rms(sound.channels[0]), 0.5 / std::numbers::sqrt2, 0.01);
    }
}

TEST(Sound, TellsChannelsPitchesAndLevelsApart) {
    const Sound sound = readWav(mediaPath(L"tone-stereo.wav"));
    ASSERT_EQ(sound.channelCount(), 2);
    EXPECT_DOUBLE_EQ(sound.seconds(), 2.0);
    const auto& left = sound.channels[0];
    const auto& right = sound.channels[1];
    EXPECT_NEAR(dominantFrequency(left, sound.rate), 440.0, 0.5);
    EXPECT_NEAR(dominantFrequency(right, sound.rate), 880.0, 0.5);
    EXPECT_NEAR(amplitudeAt(left, sound.rate, 440.0), 0.5, 0.01);
    EXPECT_NEAR(amplitudeAt(right, sound.rate, 880.0), 0.25, 0.01);
    // Each channel must hold next to nothing of the other's tone, which shows that the samples
    // were not mixed while being split.
    EXPECT_LT(amplitudeAt(left, sound.rate, 880.0), 0.005);
    EXPECT_LT(amplitudeAt(right, sound.rate, 440.0), 0.005);

    const Sound middle = sound.slice(0.5, 1.25);
    EXPECT_DOUBLE_EQ(middle.seconds(), 0.75);
    // A slice starts at seconds times rate: 0.5 s at 44100 Hz is frame 22050.
    EXPECT_EQ(middle.channels[0][0], left[22050]);
    // An end past the sound is cut to its 2 s, which leaves 0.5 s. A start past it, on the next
    // line, gives an empty sound and no error.
    EXPECT_DOUBLE_EQ(sound.slice(1.5, 9.0).seconds(), 0.5);
    EXPECT_EQ(sound.slice(3.0, 4.0).frames(), 0u);
}

TEST(Sound, HearsNoPitchInSilence) {
    const std::vector<float> silence(4096, 0.0f);
    EXPECT_EQ(dominantFrequency(silence, 44100), 0.0);
    EXPECT_EQ(rms(silence), 0.0);
    EXPECT_EQ(amplitudeAt(silence, 44100, 440.0), 0.0);
}

TEST(Sound, ReadsInterleavedSamplesAtFullScale) {
    // Left and right alternate, so the pairs are (-32768, 16384), (0, -1) and (32767, 8192).
    // Dividing by 32768 makes the lowest value exactly -1, while the highest stays just below 1.
    const std::int16_t shorts[] = {-32768, 16384, 0, -1, 32767, 8192};
    const Sound sound = fromPcm(shorts, sizeof shorts, 8000, 2, 2);
    EXPECT_EQ(sound.channels[0], (std::vector<float>{-1.0f, 0.0f, 32767 / 32768.0f}));
    EXPECT_EQ(sound.channels[1], (std::vector<float>{0.5f, -1 / 32768.0f, 0.25f}));
    // 8-bit samples are unsigned with silence at 0x80: 0x00 gives -1 and 0xFF gives 127/128.
    const unsigned char unsigned8[] = {0x00, 0x80, 0xFF};
    EXPECT_EQ(fromPcm(unsigned8, 3, 8000, 1, 1).channels[0], (std::vector<float>{-1.0f, 0.0f, 127 / 128.0f}));
    // Low byte first: 00 00 80 is -8388608, FF FF FF is -1 and 00 80 00 is 32768. The tenth byte
    // begins a sample that never ends.
    const unsigned char signed24[] = {0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x00, 0x80, 0x00, 0xAA};
    EXPECT_EQ(fromPcm(signed24, 10, 8000, 1, 3).channels[0],
              (std::vector<float>{-1.0f, -1 / 8388608.0f, 32768 / 8388608.0f}))
        << "the partial frame at the end is dropped";
}

TEST(Sound, RefusesWhatIsNoPcmWavFile) {
    // A header of 16-bit mono at 8000 Hz with the format tag, the RIFF size and the data as given.
    const auto wav = [](std::uint16_t tag, std::uint32_t riffSize, const std::string& rest) {
        std::string bytes = "RIFF" + std::string(4, '\0') + "WAVEfmt " + std::string("\x10\0\0\0", 4);
        const unsigned char fmt[16] = {static_cast<unsigned char>(tag),
                                       static_cast<unsigned char>(tag >> 8),
                                       1,
                                       0,
                                       0x40,
                                       0x1F,
                                       0,
                                       0,
                                       0x80,
                                       0x3E,
                                       0,
                                       0,
                                       2,
                                       0,
                                       16,
                                       0};
        bytes.append(reinterpret_cast<const char*>(fmt), sizeof fmt);
        bytes += rest;
        // The RIFF size leaves out the tag and the size field itself, hence the 8: the good file
        // of 48 bytes says 40. A riffSize of 0 asks for the true size.
        const std::uint32_t size = riffSize ? riffSize : static_cast<std::uint32_t>(bytes.size() - 8);
        for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>(size >> (8 * i));
        return bytes;
    };
    // The length is given because the zeros inside would otherwise end the string. The chunk holds
    // 4 bytes, two 16-bit samples, which are the 2 frames expected below.
    const std::string data("data\x04\0\0\0\x01\0\x02\0", 12);
    const struct {
        // Serves both as the label and as the words the error must contain.
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no RIFF WAVE header", "RIFX" + wav(1, 0, data).substr(4)},
        {"does not match", wav(1, 999, data)},
        {"not integer PCM", wav(3, 0, data)},
        {"no data chunk", wav(1, 0, "")},
        {"runs past the end", wav(1, 0, std::string("data\x40\0\0\0\x01\0", 10))},
    };
    const std::wstring path = L"bad.wav";
    // The stream is a temporary, closed at the end of the statement, so readWav finds the file
    // complete.
    const auto write = [](const std::string& bytes) { std::ofstream("bad.wav", std::ios::binary) << bytes; };
    write(wav(1, 0, data));
    EXPECT_EQ(readWav(path).frames(), 2u) << "the well-formed file the cases spoil";
    for (const auto& c : cases) {
        write(c.bytes);
        try {
            readWav(path);
            ADD_FAILURE() << "read " << c.what;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.what), std::string::npos) << error.what();
        }
    }
    DeleteFileW(path.c_str());
}

}  // namespace
}  // namespace zel2::test
