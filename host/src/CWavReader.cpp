/*
 * Opens a WAV file, checks that it holds integer PCM, and hands out its samples in whole frames.
 * The constructor walks the chunks until "data" and leaves the file pointer at the first sample,
 * which is where read() goes on, so nothing else may move that pointer. left_ counts the sample
 * bytes still to come, while dataBytes_ keeps the full amount for seconds(). Malformed content and
 * failed system calls both end in throwHostError, the former by way of malformed().
 */
#include "zel2/host/CWavReader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "zel2/host/hostError.h"
#include "zel2/host/pathChecks.h"
#include "zel2/host/wideText.h"

namespace zel2::host {

namespace {

constexpr std::uint16_t tagPcm = 1;
constexpr std::uint16_t tagFloat = 3;
constexpr std::uint16_t tagExtensible = 0xFFFE;
/// The sub-format of the extensible form is a GUID whose first word is the plain tag and whose
/// other twelve bytes are these.
constexpr unsigned char subFormatTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                             0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Goes from the last byte to the first, so the lowest byte ends up lowest: 44 AC 00 00 gives
// 0xAC44, which is 44100.
std::uint32_t little(const unsigned char* at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

std::wstring hex(std::uint32_t value) {
    wchar_t text[16];
    swprintf(text, 16, L"0x%04X", value);
    return text;
}

}  // namespace

CWavReader::CWavReader(std::wstring path) : path_(std::move(path)) {
    file_ = openToRead(path_);
    LARGE_INTEGER fileSize{};
    if (!GetFileSizeEx(file_.get(), &fileSize))
        throwHostError(L"cannot read " + path_ + L": " + systemMessage(GetLastError()));
    // The size at bytes 4 to 7 of the RIFF head is not looked at; the end of the file decides
    // where the chunks end.
    unsigned char riff[12];
    if (readSome(riff, sizeof riff) != sizeof riff || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        malformed(L"it does not begin with RIFF and WAVE");
    // Follows the file pointer by hand, so that the "data" chunk's size can be held against what
    // the file has left.
    std::uint64_t position = sizeof riff;
    bool haveFormat = false;
    for (;;) {
        unsigned char header[8];
        const std::size_t got = readSome(header, sizeof header);
        // Nothing read means the file ended between two chunks; 1 to 7 bytes mean that it was cut
        // inside a header.
        if (got == 0) malformed(haveFormat ? L"it holds no \"data\" chunk" : L"it holds no \"fmt \" chunk");
        if (got != sizeof header) malformed(L"it ends inside a chunk's header");
        position += sizeof header;
        const std::uint32_t size = little(header + 4, 4);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (size < 16)
                malformed(L"its \"fmt \" chunk is too short (" + std::to_wstring(size) + L" bytes)");
            unsigned char format[40] = {};
            // Keeps at most the 40 bytes that the extensible form needs and passes over the rest.
            // Chunks are padded to an even length, so a size of 41 leaves 1 byte and 1 pad byte to
            // skip.
            const std::size_t used = std::min<std::size_t>(size, sizeof format);
            readExactly(format, used, L"its \"fmt \" chunk");
            skip(size - used + size % 2, L"its \"fmt \" chunk");
            position += size + size % 2;
            std::uint32_t tag = little(format, 2);
            if (tag == tagExtensible) {
                // The sub-format GUID fills bytes 24 to 39, so a shorter chunk would have it
                // compared with zeros that the file does not hold.
                if (size < 40) malformed(L"its extensible \"fmt \" chunk is too short");
                if (std::memcmp(format + 28, subFormatTail, sizeof subFormatTail) != 0)
                    malformed(L"its sub-format is no audio format of WAV");
                // The sub-format's first word takes the place of the tag, so the checks below
                // serve the plain and the extensible form alike.
                tag = little(format + 24, 4);
            }
            if (tag == tagFloat)
                malformed(L"its samples are floating-point; integer PCM of 8, 16, 24 or 32 bits is taken");
            if (tag != tagPcm) malformed(L"its samples are compressed (format " + hex(tag) + L"), not PCM");
            const std::uint32_t channels = little(format + 2, 2);
            const std::uint32_t rate = little(format + 4, 4);
            const std::uint32_t blockAlign = little(format + 12, 2);
            const std::uint32_t bits = little(format + 14, 2);
            if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
                malformed(L"its samples have " + std::to_wstring(bits) + L" bits; 8, 16, 24 or 32 are taken");
            if (channels == 0) malformed(L"it has no channels");
            if (rate == 0 || rate > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
                malformed(L"its sample rate is " + std::to_wstring(rate) + L" Hz");
            // read() works out the frame from channels and bits, so the file's own figure has to
            // agree: 2 channels of 16 bits make 4 bytes.
            if (blockAlign != channels * bits / 8)
                malformed(L"its frames are " + std::to_wstring(blockAlign) + L" bytes, not " +
                          std::to_wstring(channels * bits / 8) + L" as its channels and bits say");
            // The checks above leave both factors of the frame size above 0, which the divisions
            // in this class need.
            channels_ = static_cast<int>(channels);
            rate_ = static_cast<int>(rate);
            bytesPerSample_ = static_cast<int>(bits / 8);
            haveFormat = true;
            continue;
        }
        if (std::memcmp(header, "data", 4) == 0) {
            if (!haveFormat) malformed(L"its \"data\" chunk comes before the \"fmt \" chunk");
            // The pointer now stands at the first sample. The header before it was read in full,
            // so position is not past the end and the subtraction cannot wrap.
            const std::uint64_t inFile = static_cast<std::uint64_t>(fileSize.QuadPart) - position;
            const std::uint64_t frame = static_cast<std::uint64_t>(channels_) * bytesPerSample_;
            // A size that claims more than the file holds is cut to what is there, then to whole
            // frames: 1003 bytes at 4 a frame give 1000.
            dataBytes_ = std::min<std::uint64_t>(size, inFile) / frame * frame;
            left_ = dataBytes_;
            return;
        }
        skip(size + size % 2, L"a chunk");
        position += size + size % 2;
    }
}

// The length of the whole sound, however much has been read. The product is taken in double, so a
// high rate with many channels cannot overflow an int.
double CWavReader::seconds() const {
    return static_cast<double>(dataBytes_) / (static_cast<double>(rate_) * channels_ * bytesPerSample_);
}

// Returns 0 at the end of the samples, and also when size is less than one frame. With frames of 6
// bytes, a size of 1000 gives 996.
std::size_t CWavReader::read(void* data, std::size_t size) {
    const std::size_t frame = static_cast<std::size_t>(channels_) * bytesPerSample_;
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, left_)) / frame * frame;
    if (wanted == 0) return 0;
    readExactly(data, wanted, L"its samples");
    left_ -= wanted;
    return wanted;
}

// Asks again until size bytes have come, so a count below size means the end of the file; a failed
// read throws.
std::size_t CWavReader::readSome(void* data, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(file_.get(), bytes + done, part, &got, nullptr))
            throwHostError(L"cannot read " + path_ + L": " + systemMessage(GetLastError()));
        if (got == 0) break;
        done += got;
    }
    return done;
}

void CWavReader::readExactly(void* data, std::size_t size, const wchar_t* what) {
    if (readSome(data, size) != size) malformed(std::wstring(L"it ends inside ") + what);
}

// Windows lets the pointer move past the end of a file, so a chunk that is cut short shows at the
// next header read, not here.
void CWavReader::skip(std::uint64_t bytes, const wchar_t* what) {
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(bytes);
    if (bytes > 0 && !SetFilePointerEx(file_.get(), distance, nullptr, FILE_CURRENT))
        malformed(std::wstring(L"it ends inside ") + what);
}

// The checks in this class go on as if the condition were met, so this must not return.
void CWavReader::malformed(const std::wstring& why) const {
    throwHostError(L"cannot read " + path_ + L" as a PCM WAV file: " + why);
}

}  // namespace zel2::host
