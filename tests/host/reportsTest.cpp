/*
 * Checks the lines the host prints about its output and the reader of ASF headers that supplies
 * their facts. The report tests hand describeEncoded and videoProgress fixed numbers and compare
 * whole lines. The header test needs no media file: fileProperties and audioStream lay out object
 * bodies, HeaderBuilder wraps them with identifiers and sizes, and readAsfAudio must get the same
 * values back out.
 */
#include "zel2/host/reports.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "zel2/host/asfHeader.h"

namespace zel2::host {
namespace {

TEST(Reports, TellTheFileAsWrittenAndWhereItDiffersFromTheInputOrTheRequest) {
    const AsfAudioFacts stereo{.found = true,
                               .rate = 44100,
                               .channels = 2,
                               .bitsPerSample = 16,
                               .bitsPerSecond = 160000,
                               .seconds = 2.972};
    const AsfAudioFacts mono{.found = true,
                             .rate = 22050,
                             .channels = 1,
                             .bitsPerSample = 16,
                             .bitsPerSecond = 32000,
                             .seconds = 2.0};
    // Sets no length, so the line expected for it gives 3.000 s, the length passed to
    // describeEncoded. The stereo facts do have one, and there 2.972 s is expected instead of that
    // 3.0.
    const AsfAudioFacts noLength{
        .found = true, .rate = 44100, .channels = 2, .bitsPerSample = 16, .bitsPerSecond = 128000};
    // With no facts from the header, the last case can take its rate, channels and 16-bit only
    // from here.
    const PcmFormat input{44100, 2, 2};
    const struct {
        const char* what;
        AsfAudioFacts written;
        int bitrate;
        double quality;
        const wchar_t* line;
    } cases[] = {
        {"as asked", stereo, 160000, 0, L"2.972 s, 44100 Hz, 2 channels, at 160000 bit/s"},
        {"another bit rate, rate and channels", mono, 1000, 0,
         L"2.000 s, 22050 Hz, 1 channel, at 32000 bit/s (the codec's nearest to 1000 bit/s; the input is "
         L"44100 Hz, 2 channels)"},
        {"at a quality", noLength, 160000, 0.9,
         L"3.000 s, 44100 Hz, 2 channels, at quality 0.90 (128000 bit/s on average)"},
        {"a header not read",
         {},
         96000,
         0,
         L"3.000 s, 44100 Hz, 2 channels, 16-bit, at 96000 bit/s as asked (the file's header was not read)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EncodeRequest request;
        request.bitrate = c.bitrate;
        // A quality of 0 leaves the bit rate in charge. The case at 0.9 also asks for 160000
        // bit/s, yet its line names the quality and gives the written file's 128000 only as an
        // average.
        request.quality = c.quality;
        EXPECT_EQ(describeEncoded(c.written, 3.0, input, request), c.line);
    }
}

TEST(Reports, NameThePassOfTwoPassVideo) {
    const struct {
        // Both numbers run over all passes. A total of 180 in 2 passes is 90 frames a pass, so 91
        // done is frame 1 of pass 2, while exactly 90 still belongs to the end of pass 1.
        double done;
        double total;
        int passes;
        const wchar_t* line;
    } cases[] = {
        {45, 90, 1, L"frame 45 of 90"},
        {0, 180, 2, L"pass 1 of 2 (analysing), frame 0 of 90"},
        {90, 180, 2, L"pass 1 of 2 (analysing), frame 90 of 90"},
        {91, 180, 2, L"pass 2 of 2 (writing), frame 1 of 90"},
        {180, 180, 2, L"pass 2 of 2 (writing), frame 90 of 90"},
    };
    for (const auto& c : cases) EXPECT_EQ(videoProgress(c.done, c.total, c.passes), c.line) << c.done;
}

/// An ASF header object of the objects given, each a GUID (as the file lays it out), then its body.
class HeaderBuilder {
public:
    HeaderBuilder& object(std::vector<unsigned char> guid, std::vector<unsigned char> body) {
        objects_.insert(objects_.end(), guid.begin(), guid.end());
        // The size of an object includes its own prefix: 16 bytes of GUID and these 8 of size,
        // hence 24 on top of the body.
        put(objects_, 24 + body.size(), 8);
        objects_.insert(objects_.end(), body.begin(), body.end());
        ++count_;
        return *this;
    }
    std::vector<unsigned char> bytes() const {
        std::vector<unsigned char> out = headerGuid;
        // The 30 bytes before the first object are the GUID (16), this size (8), the object count
        // (4) and two closing bytes. The count and size are known only now, so the header is put
        // together here and not in object().
        put(out, 30 + objects_.size(), 8);
        put(out, count_, 4);
        put(out, 0x0201, 2);
        out.insert(out.end(), objects_.begin(), objects_.end());
        return out;
    }
    // Appends the low byte first, as ASF stores numbers: 0x161 in 2 bytes becomes 61 01. A value
    // too large for the size loses its high bytes silently.
    static void put(std::vector<unsigned char>& to, std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) to.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }

    static inline const std::vector<unsigned char> headerGuid = {
        0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    static inline const std::vector<unsigned char> fileGuid = {
        0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11, 0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
    static inline const std::vector<unsigned char> streamGuid = {
        0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11, 0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
    static inline const std::vector<unsigned char> audioGuid = {
        0x40, 0x9E, 0x69, 0xF8, 0x4D, 0x5B, 0xCF, 0x11, 0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};

private:
    std::vector<unsigned char> objects_;
    std::uint32_t count_ = 0;
};

// The units differ: the duration is in steps of 100 ns and includes the preroll, which is in
// milliseconds. 60'000'000 and 3000 make 6 s less 3 s, the 3.0 s the test expects.
std::vector<unsigned char> fileProperties(std::uint64_t playDuration100ns, std::uint64_t prerollMs) {
    std::vector<unsigned char> body(16 + 8 + 8 + 8, 0);  // file ID, file size, creation date, packets
    HeaderBuilder::put(body, playDuration100ns, 8);
    HeaderBuilder::put(body, playDuration100ns, 8);  // send duration
    HeaderBuilder::put(body, prerollMs, 8);
    // The whole object is 104 bytes, 24 of them added by object(). The fields so far fill 64 of
    // the remaining 80, and zeros fill the last 16.
    body.resize(104 - 24, 0);
    return body;
}

std::vector<unsigned char> audioStream(int channels, int rate, int bytesPerSecond) {
    std::vector<unsigned char> body = HeaderBuilder::audioGuid;
    body.resize(body.size() + 16 + 8, 0);  // error correction type, time offset
    // 18 is the byte count of the fields from the format tag to the closing zero (2 + 2 + 4 + 4 +
    // 2 + 2 + 2), so adding a field there means changing it.
    HeaderBuilder::put(body, 18, 4);       // type-specific data: a WAVEFORMATEX
    HeaderBuilder::put(body, 0, 4);
    HeaderBuilder::put(body, 1, 2);  // flags: stream 1
    HeaderBuilder::put(body, 0, 4);
    HeaderBuilder::put(body, 0x161, 2);
    HeaderBuilder::put(body, static_cast<std::uint64_t>(channels), 2);
    HeaderBuilder::put(body, static_cast<std::uint64_t>(rate), 4);
    // Stored in bytes but reported in bits: 4000 here is read back as 32000 bit/s.
    HeaderBuilder::put(body, static_cast<std::uint64_t>(bytesPerSecond), 4);
    HeaderBuilder::put(body, 2230, 2);
    HeaderBuilder::put(body, 16, 2);
    HeaderBuilder::put(body, 0, 2);
    return body;
}

TEST(AsfHeader, ReadsTheAudioStreamAndTheLengthWithoutThePreroll) {
    const std::vector<unsigned char> header =
        HeaderBuilder()
            .object(HeaderBuilder::fileGuid, fileProperties(60'000'000, 3000))
            .object(HeaderBuilder::streamGuid, audioStream(1, 22050, 4000))
            .bytes();
    const AsfAudioFacts facts = readAsfAudio(header);
    ASSERT_TRUE(facts.found);
    EXPECT_EQ(facts.rate, 22050);
    EXPECT_EQ(facts.channels, 1);
    EXPECT_EQ(facts.bitsPerSample, 16);
    EXPECT_EQ(facts.bitsPerSecond, 32000);
    EXPECT_DOUBLE_EQ(facts.seconds, 3.0);

    // Cut anywhere, or not a header at all, it gives what it holds and never reads past its end.
    for (std::size_t size = 0; size < header.size(); ++size) {
        const std::vector<unsigned char> cut(header.begin(),
                                             header.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(readAsfAudio(cut).found) << size;
    }
    std::vector<unsigned char> other = header;
    other[0] ^= 1;
    EXPECT_FALSE(readAsfAudio(other).found);
    // Without a file properties object the stream is still found, and a negative length stands for
    // one that is not known.
    const AsfAudioFacts noLength =
        readAsfAudio(HeaderBuilder().object(HeaderBuilder::streamGuid, audioStream(2, 44100, 20000)).bytes());
    EXPECT_TRUE(noLength.found);
    EXPECT_LT(noLength.seconds, 0);
}

}  // namespace
}  // namespace zel2::host
