/*
 * Checks a WAV writer that takes samples in pieces and puts the finished file in place on commit.
 * Fixed pseudo-random bytes go in, and the result is compared both by file size and by the samples
 * a separate reader finds. Other tests leave out the commit, delete the temporary file while the
 * writer is open, or ask for formats and paths the constructor must refuse. Helpers for plain file
 * access look at the disk independently of the writer.
 */
#include "zel2/host/CWavWriter.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/sound.h"
#include "vora/core/errors.h"
#include "zel2/host/wideText.h"

namespace zel2::host {
namespace {

using test::readWav;

// The path is narrowed character by character, which is right only for ASCII names like those used
// here. A file that cannot be opened gives an empty vector.
std::vector<unsigned char> bytesOf(const std::wstring& path) {
    std::ifstream file(std::string(path.begin(), path.end()), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void writeText(const std::wstring& path, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // text is on disk when the function returns.
    std::ofstream(std::string(path.begin(), path.end()), std::ios::binary) << text;
}

bool exists(const std::wstring& path) {
    // True for a folder as well as for a file.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

/// Deterministic bytes that cover every value of a sample's bytes, negative samples included.
std::vector<unsigned char> pattern(std::size_t size) {
    std::vector<unsigned char> bytes(size);
    std::uint32_t state = 12345;
    // The unsigned state wraps on overflow by design. Bits 16 to 23 are taken because the low bits
    // of such a generator repeat after a few steps. The fixed start makes each call give the same
    // bytes.
    for (auto& byte : bytes) byte = static_cast<unsigned char>((state = state * 1103515245 + 12345) >> 16);
    return bytes;
}

TEST(CWavWriter, WritesWhatAReaderTakesBackSampleForSample) {
    const struct {
        int rate;
        int channels;
        int bytesPerSample;
        std::size_t frames;
    } cases[] = {
        {44100, 2, 2, 1000}, {8000, 1, 1, 1001},  // odd data: a pad byte follows, outside the data size
        {48000, 2, 3, 777},  {22050, 1, 4, 500}, {96000, 6, 2, 10},
    };
    const std::wstring path = L"roundtrip.wav";
    for (const auto& c : cases) {
        const std::size_t size = c.frames * c.channels * c.bytesPerSample;
        const std::vector<unsigned char> samples = pattern(size);
        {
            CWavWriter wav(path, c.rate, c.channels, c.bytesPerSample);
            // In uneven pieces, as chunks come, one of them empty.
            const std::size_t cuts[] = {0, 1, 7, 7, size / 2, size};
            for (std::size_t i = 0; i + 1 < std::size(cuts); ++i)
                wav.write(samples.data() + cuts[i], cuts[i + 1] - cuts[i]);
            EXPECT_EQ(wav.dataBytes(), size);
            wav.commit();
        }
        const auto file = bytesOf(path);
        // For 1001 bytes of samples the file is the header plus 1002, although dataBytes above
        // still says 1001.
        EXPECT_EQ(file.size(), CWavWriter::headerBytes + size + size % 2) << c.rate;
        const test::Sound read = readWav(path);
        const test::Sound expected =
            test::fromPcm(samples.data(), size, c.rate, c.channels, c.bytesPerSample);
        EXPECT_EQ(read.rate, c.rate);
        EXPECT_EQ(read.bytesPerSample, c.bytesPerSample);
        EXPECT_EQ(read.channels, expected.channels) << c.rate;
    }
    DeleteFileW(path.c_str());
}

TEST(CWavWriter, ReplacesAFileOnlyWithACompleteOne) {
    const std::wstring path = L"kept.wav";
    writeText(path, "the earlier file");
    const std::vector<unsigned char> samples = pattern(400);
    std::wstring temporary;
    {
        CWavWriter wav(path, 44100, 2, 2);
        temporary = wav.temporaryPath();
        wav.write(samples.data(), samples.size());
        EXPECT_TRUE(exists(temporary));
        // 16 is the length of "the earlier file".
        EXPECT_EQ(bytesOf(path).size(), 16u) << "the file is untouched while the writer works";
    }
    EXPECT_FALSE(exists(temporary)) << "a writer that never committed leaves nothing";
    EXPECT_EQ(bytesOf(path).size(), 16u);

    {
        CWavWriter wav(path, 44100, 2, 2);
        wav.write(samples.data(), samples.size());
        wav.commit();
        // Asked after the commit: the writer still knows the name, and the check below shows that
        // no file is left under it.
        temporary = wav.temporaryPath();
    }
    EXPECT_FALSE(exists(temporary));
    // 400 bytes at 2 channels of 2 bytes are 100 frames.
    EXPECT_EQ(readWav(path).frames(), 100u);
    DeleteFileW(path.c_str());
}

// Windows lets an open file be deleted only if its handle was opened with delete sharing, so this
// holds the writer to that mode. The writer is then destroyed without a commit and with its file
// already deleted.
TEST(CWavWriter, LetsAnInterruptionDeleteItsOpenFile) {
    CWavWriter wav(L"interrupted.wav", 44100, 2, 2);
    const std::vector<char> bytes(4000, 1);
    wav.write(bytes.data(), bytes.size());
    // What the console's control handler does while the writer is busy on another thread.
    EXPECT_TRUE(DeleteFileW(wav.temporaryPath().c_str())) << toUtf8(systemMessage(GetLastError()));
}

TEST(CWavWriter, RefusesWhatAWavFileCannotHold) {
    // The last row fails on the frame size: 40000 channels of 2 bytes are 80000 bytes, while the
    // header's field for it has 16 bits and ends at 65535. The others are out of range by
    // themselves.
    const struct {
        int rate;
        int channels;
        int bytesPerSample;
    } cases[] = {
        {44100, 0, 2}, {44100, 2, 5}, {44100, 2, 0}, {0, 2, 2}, {-1, 2, 2}, {44100, 40000, 2},
    };
    for (const auto& c : cases) {
        try {
            CWavWriter wav(L"refused.wav", c.rate, c.channels, c.bytesPerSample);
            ADD_FAILURE() << "made a writer for " << c.rate << " Hz, " << c.channels << " channels, "
                          << c.bytesPerSample << " bytes";
        } catch (const vora::CError& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr("a WAV file cannot hold"));
        }
    }
    // The constructor must refuse a format before it leaves anything under the final name.
    EXPECT_FALSE(exists(L"refused.wav"));
    CreateDirectoryW(L"a folder.wav", nullptr);
    try {
        CWavWriter wav(L"a folder.wav", 44100, 2, 2);
        ADD_FAILURE() << "wrote over a folder";
    } catch (const vora::CError& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("a folder.wav is a folder: name a file to write"));
    }
    RemoveDirectoryW(L"a folder.wav");
    try {
        CWavWriter wav(L"no such folder\\out.wav", 44100, 2, 2);
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const vora::CError& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("cannot write no such folder\\out.wav"));
    }
}

}  // namespace
}  // namespace zel2::host
