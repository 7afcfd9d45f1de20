/*
 * Tests a reader of PCM WAV files against three sources: media files, files put together byte by
 * byte, and the output of the project's own writer. The small builders nest, le making numbers,
 * chunk wrapping a body, fmt and extensible describing the samples and riff closing the file, so a
 * test can break one field and keep the rest correct. readAll then drains a reader until it
 * returns 0. Refusals come from the constructor as exceptions whose text names the file and the
 * reason.
 */
#include "zel2/host/CWavReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/files.h"
#include "support/media.h"
#include "support/sound.h"
#include "vora/core/CException.h"
#include "zel2/host/CWavWriter.h"
#include "zel2/host/wideText.h"

namespace zel2::host {
namespace {

using test::writeFile;
using ::testing::HasSubstr;

// Lowest byte first, as RIFF stores numbers: le(0xFFFE, 2) gives FE FF. At most 4 bytes may be
// asked for, since a shift by 32 is undefined for this type.
std::string le(std::uint32_t value, int bytes) {
    std::string text;
    for (int i = 0; i < bytes; ++i) text += static_cast<char>(value >> (8 * i));
    return text;
}

// The size field counts the body without its pad byte: "abc" is stored with size 3 but takes 4
// bytes, so the next chunk starts at an even offset.
std::string chunk(const std::string& id, const std::string& body) {
    return id + le(static_cast<std::uint32_t>(body.size()), 4) + body +
           (body.size() % 2 ? std::string(1, '\0') : "");
}

// With align left at -1 the frame size follows from the other fields, 2 channels of 16 bits giving
// 4. A value of 0 or more replaces it, which lets a case state a frame size that contradicts them
// or that bits / 8 cannot give.
std::string fmt(std::uint32_t tag, std::uint32_t channels, std::uint32_t rate, std::uint32_t bits,
                int align = -1) {
    const std::uint32_t block = align >= 0 ? static_cast<std::uint32_t>(align) : channels * bits / 8;
    return chunk("fmt ", le(tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * block, 4) + le(block, 2) +
                             le(bits, 2));
}

/// The extensible form's "fmt " chunk with the sub-format whose first word is subTag.
std::string extensible(std::uint32_t subTag, std::uint32_t channels, std::uint32_t rate, std::uint32_t bits) {
    const std::uint32_t block = channels * bits / 8;
    // The length is passed because the literal contains zero bytes: without it the string would
    // end at the first one and be empty.
    const std::string tail("\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 12);
    // 22 is the size of what follows it: 2 bytes of valid bits, 4 of channel mask and 16 of
    // sub-format, the last being subTag and the 12 bytes of tail.
    return chunk("fmt ", le(0xFFFE, 2) + le(channels, 2) + le(rate, 4) + le(rate * block, 4) + le(block, 2) +
                             le(bits, 2) + le(22, 2) + le(bits, 2) + le(3, 4) + le(subTag, 4) + tail);
}

std::string riff(const std::string& chunks) {
    // The RIFF size also counts the four letters of WAVE, hence the 4; with no chunks it is 4.
    return "RIFF" + le(static_cast<std::uint32_t>(chunks.size() + 4), 4) + "WAVE" + chunks;
}

/// Everything the reader gives, read in pieces of the size given.
std::string readAll(CWavReader& reader, std::size_t piece) {
    std::string all;
    std::vector<char> buffer(piece);
    const std::size_t frame = static_cast<std::size_t>(reader.channels()) * reader.bytesPerSample();
    // A return of 0 ends the loop, so piece must hold at least one frame. With frames of 3 bytes
    // and a piece of 1000, a read can give 999 bytes at most.
    while (const std::size_t got = reader.read(buffer.data(), buffer.size())) {
        EXPECT_EQ(got % frame, 0u) << "whole frames only";
        all.append(buffer.data(), got);
    }
    return all;
}

TEST(CWavReader, ReadsTheSamplesFfmpegWrites) {
    const struct {
        const wchar_t* name;
        int rate;
        int channels;
        int bytesPerSample;
        double seconds;
        double frequency;
    } cases[] = {
        {L"tone-stereo.wav", 44100, 2, 2, 2.0, 440.0},
        {L"tone-u8.wav", 22050, 1, 1, 1.0, 1000.0},
        {L"tone-s24.wav", 22050, 1, 3, 1.0, 1000.0},
        {L"tone-s32.wav", 22050, 1, 4, 1.0, 1000.0},  // the extensible form
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.name));
        const std::wstring path = vora::test::mediaPath(c.name);
        CWavReader reader(path);
        EXPECT_EQ(reader.rate(), c.rate);
        EXPECT_EQ(reader.channels(), c.channels);
        EXPECT_EQ(reader.bytesPerSample(), c.bytesPerSample);
        EXPECT_NEAR(reader.seconds(), c.seconds, 1e-9);
        // 1000 bytes is no whole number of frames of 3 or 4 bytes a frame.
        const std::string samples = readAll(reader, 1000);
        EXPECT_EQ(samples.size(), reader.dataBytes());
        // The same samples reach the comparison by two routes, through the reader under test and
        // through the test library's own. The frequency check then guards against both being wrong
        // in the same way.
        const test::Sound mine =
            test::fromPcm(samples.data(), samples.size(), c.rate, c.channels, c.bytesPerSample);
        const test::Sound theirs = test::readWav(path);
        EXPECT_EQ(mine.channels, theirs.channels) << "sample for sample what the tests' own reader reads";
        EXPECT_NEAR(test::dominantFrequency(mine.channels[0], c.rate), c.frequency, 2.0);
    }
}

TEST(CWavReader, SkipsOtherChunksAndCutsWhatTheFileDoesNotHold) {
    const std::string frames = "\x01\x02\x03\x04\x05\x06\x07\x08";  // two stereo 16-bit frames
    // An unskipped pad byte after "abc" would put the search for the next chunk one byte off. The
    // piped file claims 4294967295 bytes but holds 8, so the end of the file decides. In the
    // partial case 11 bytes are claimed and present, of which two frames of 4 count and the last 3
    // are dropped.
    const struct {
        const char* what;
        std::string file;
        std::string samples;
    } cases[] = {
        {"a LIST chunk of odd size before and after",
         riff(chunk("LIST", "abc") + fmt(1, 2, 8000, 16) + chunk("LIST", "x") + chunk("data", frames)),
         frames},
        {"a data size of a WAV written to a pipe",
         riff(fmt(1, 2, 8000, 16) + "data" + le(0xFFFFFFFF, 4) + frames), frames},
        {"a partial frame at the end", riff(fmt(1, 2, 8000, 16) + "data" + le(11, 4) + frames + "abc"),
         frames},
        {"no samples at all", riff(fmt(1, 2, 8000, 16) + chunk("data", "")), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(L"chunks.wav", c.file);
        CWavReader reader(L"chunks.wav");
        EXPECT_EQ(reader.rate(), 8000);
        EXPECT_EQ(readAll(reader, 4096), c.samples);
    }
    DeleteFileW(L"chunks.wav");
}

TEST(CWavReader, SaysWhatIsWrongWithAFile) {
    // Each file is correct up to the fault its message names. "fm" is 2 of the 8 bytes of a chunk
    // header, and the next row promises 16 bytes of format but holds 2. Tag 3 must give the same
    // answer plain or as a sub-format. In the last row 2 channels of 16 bits need frames of 4
    // bytes, but 2 is stored.
    const struct {
        std::string file;
        const wchar_t* message;
    } cases[] = {
        {"hello, world", L"it does not begin with RIFF and WAVE"},
        {"RIFF" + le(4, 4) + "AVI ", L"it does not begin with RIFF and WAVE"},
        {riff(""), L"it holds no \"fmt \" chunk"},
        {riff(fmt(1, 2, 44100, 16)), L"it holds no \"data\" chunk"},
        {riff(chunk("data", "ab") + fmt(1, 2, 44100, 16)),
         L"its \"data\" chunk comes before the \"fmt \" chunk"},
        {riff("fm"), L"it ends inside a chunk's header"},
        {riff("fmt " + le(16, 4) + le(1, 2)), L"it ends inside its \"fmt \" chunk"},
        {riff(chunk("fmt ", le(1, 2) + le(2, 2))), L"its \"fmt \" chunk is too short (4 bytes)"},
        {riff(fmt(3, 2, 44100, 32) + chunk("data", "")), L"its samples are floating-point"},
        {riff(extensible(3, 2, 44100, 32) + chunk("data", "")), L"its samples are floating-point"},
        {riff(fmt(0x55, 2, 44100, 0, 1) + chunk("data", "")), L"its samples are compressed (format 0x0055)"},
        {riff(fmt(1, 1, 44100, 12, 2) + chunk("data", "")), L"its samples have 12 bits"},
        {riff(fmt(1, 0, 44100, 16) + chunk("data", "")), L"it has no channels"},
        {riff(fmt(1, 2, 0, 16) + chunk("data", "")), L"its sample rate is 0 Hz"},
        {riff(fmt(1, 2, 44100, 16, 2) + chunk("data", "")), L"its frames are 2 bytes, not 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.message));
        writeFile(L"bad.wav", c.file);
        try {
            CWavReader reader(L"bad.wav");
            ADD_FAILURE() << "read as a WAV file";
        } catch (const vora::CException& error) {
            // Two checks, so that a message must carry both the common beginning with the file's
            // name and its own reason.
            EXPECT_THAT(toWide(error.getDescription()),
                        HasSubstr(L"cannot read bad.wav as a PCM WAV file: "));
            EXPECT_THAT(toWide(error.getDescription()), HasSubstr(c.message));
        }
    }
    DeleteFileW(L"bad.wav");
    try {
        CWavReader reader(L"no such file.wav");
        ADD_FAILURE() << "opened a missing file";
    } catch (const vora::CException& error) {
        EXPECT_THAT(toWide(error.getDescription()), HasSubstr(L"cannot open no such file.wav: "));
    }
}

TEST(CWavReader, ReadsBackWhatTheWriterWrote) {
    std::string samples;
    // i * 7 alone repeats every 256 bytes. Adding i / 256 moves each block by one, byte 0 being 0
    // and byte 256 being 1, so blocks read in the wrong order are noticed.
    for (int i = 0; i < 3 * 2 * 777; ++i) samples += static_cast<char>(i * 7 + i / 256);
    {
        CWavWriter wav(L"written.wav", 48000, 2, 3);
        wav.write(samples.data(), samples.size());
        // Without the commit there would be no written.wav for the reader below.
        wav.commit();
    }
    {
        CWavReader reader(L"written.wav");
        EXPECT_EQ(reader.rate(), 48000);
        EXPECT_EQ(reader.channels(), 2);
        EXPECT_EQ(reader.bytesPerSample(), 3);
        // 605 bytes is 100 frames of 6 bytes and 5 over, so a read may fill at most 600.
        EXPECT_EQ(readAll(reader, 6 * 100 + 5), samples);
    }
    DeleteFileW(L"written.wav");
}

}  // namespace
}  // namespace zel2::host
