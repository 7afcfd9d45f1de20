#include "vora/text/UnicodeCharacterTables.h"

#include <climits>
#include <cstddef>
#include <cstring>

namespace vora {

namespace {

// Beyond the last Unicode code point a count is corrupt; the bound also keeps the sizes below from
// overflowing an int.
constexpr int maxCount = 0x110000;
// Block numbers are bytes.
constexpr int maxBlocks = 256;

std::unique_ptr<unsigned char[]> unpack(std::span<const unsigned char> stream, int valueWidth,
                                        int outputLength) {
    if (stream.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
    return unpackRunLength(stream.data(), static_cast<int>(stream.size()), valueWidth, outputLength);
}

// A corrupt block number would point a lookup outside the blocks.
bool namesBlocks(const unsigned char* numbers, int length, int blockCount) {
    for (int k = 0; k < length; ++k)
        if (numbers[k] >= blockCount) return false;
    return true;
}

// Deltas are stored in 15 bits: bit 14 is the sign and bit 15 is ignored.
std::int16_t signExtend15(unsigned raw) {
    return static_cast<std::int16_t>(static_cast<int>((raw & 0x7FFF) ^ 0x4000) - 0x4000);
}

std::unique_ptr<const std::int16_t* []> pointCaseIndex(const unsigned char* numbers, int length,
                                                       const std::int16_t* blocks) {
    auto index = std::make_unique<const std::int16_t*[]>(static_cast<std::size_t>(length));
    for (int k = 0; k < length; ++k) index[k] = blocks + UnicodeCharacterTables::deltaBlockSize * numbers[k];
    return index;
}

}  // namespace

std::unique_ptr<unsigned char[]> unpackRunLength(const unsigned char* data, int dataLength, int valueWidth,
                                                 int outputLength) {
    if (dataLength < 0 || valueWidth < 1 || outputLength < 0 || (data == nullptr && dataLength > 0))
        return nullptr;
    const std::size_t width = static_cast<std::size_t>(valueWidth);
    const std::size_t size = static_cast<std::size_t>(outputLength);
    auto output = std::make_unique<unsigned char[]>(size + 1);  // value-initialised: zero-filled
    const unsigned char* in = data;
    const unsigned char* const end = data + dataLength;
    std::size_t out = 0;
    while (in != end) {
        std::size_t run = 1;  // a header byte below 0x80 is the value's first byte
        if (*in >= 0xC0) {
            run = (*in & 0x3Fu) + 1;
            ++in;
        } else if (*in >= 0x80) {
            if (end - in < 2) return nullptr;
            run = (((in[0] & 0x3Fu) << 8) | in[1]) + 65;
            in += 2;
        }
        if (static_cast<std::size_t>(end - in) < width) return nullptr;  // value cut off
        if (run > (size - out) / width) return nullptr;                  // passes the end of the output
        for (std::size_t i = 0; i < run; ++i, out += width) std::memcpy(output.get() + out, in, width);
        in += width;
    }
    if (out != size) return nullptr;  // input ended early
    return output;
}

UnicodeCharacterTables::PackedTables UnicodeCharacterTables::packedTables() noexcept {
    const PackedBlob& blob = packedBlob();
    // Offsets or lengths outside the blob give -1 or an empty item, which build rejects.
    const auto integer = [&blob](int item) {
        const std::size_t at = blob.itemOffsets[item - 1];
        if (at > blob.bytes.size() || blob.bytes.size() - at < 4) return -1;
        const unsigned char* b = blob.bytes.data() + at;
        const std::uint32_t value = b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t{b[3]} << 24);
        return value > static_cast<std::uint32_t>(INT_MAX) ? -1 : static_cast<int>(value);
    };
    const auto stream = [&blob](int item, int length) -> std::span<const unsigned char> {
        const std::size_t at = blob.itemOffsets[item - 1];
        if (length < 0 || at > blob.bytes.size() || blob.bytes.size() - at < static_cast<std::size_t>(length))
            return {};
        return blob.bytes.subspan(at, static_cast<std::size_t>(length));
    };
    PackedTables packed;
    packed.count = integer(1);
    packed.categoryIndex = stream(3, integer(2));
    packed.categoryBlocks = stream(4, integer(5));
    packed.categoryBlockCount = integer(6);
    packed.lowerIndex = stream(7, integer(8));
    packed.upperIndex = stream(9, integer(10));
    packed.titleIndex = stream(11, integer(12));
    packed.deltaBlocks = stream(14, integer(13));
    packed.deltaBlockCount = integer(15);
    return packed;
}

bool UnicodeCharacterTables::build(const PackedTables& packed) {
    clear();
    if (packed.count <= 0 || packed.count > maxCount || packed.categoryBlockCount <= 0 ||
        packed.categoryBlockCount > maxBlocks || packed.deltaBlockCount <= 0 ||
        packed.deltaBlockCount > maxBlocks)
        return false;
    const int categoryEntries = (packed.count + categoryBlockSize - 1) / categoryBlockSize;
    const int caseEntries = (packed.count + deltaBlockSize - 1) / deltaBlockSize;
    const int deltaEntries = deltaBlockSize * packed.deltaBlockCount;

    // Built in locals and moved in at the end, so that neither a failure nor a throw leaves half a record.
    auto categoryBlocks = unpack(packed.categoryBlocks, 1, categoryBlockSize * packed.categoryBlockCount);
    const auto deltaBytes = unpack(packed.deltaBlocks, 2, 2 * deltaEntries);
    const auto categoryNumbers = unpack(packed.categoryIndex, 1, categoryEntries);
    const auto lowerNumbers = unpack(packed.lowerIndex, 1, caseEntries);
    const auto upperNumbers = unpack(packed.upperIndex, 1, caseEntries);
    const auto titleNumbers = unpack(packed.titleIndex, 1, caseEntries);
    if (!categoryBlocks || !deltaBytes || !categoryNumbers || !lowerNumbers || !upperNumbers || !titleNumbers)
        return false;
    if (!namesBlocks(categoryNumbers.get(), categoryEntries, packed.categoryBlockCount) ||
        !namesBlocks(lowerNumbers.get(), caseEntries, packed.deltaBlockCount) ||
        !namesBlocks(upperNumbers.get(), caseEntries, packed.deltaBlockCount) ||
        !namesBlocks(titleNumbers.get(), caseEntries, packed.deltaBlockCount))
        return false;

    auto categoryIndex = std::make_unique<const unsigned char*[]>(static_cast<std::size_t>(categoryEntries));
    for (int k = 0; k < categoryEntries; ++k)
        categoryIndex[k] = categoryBlocks.get() + categoryBlockSize * categoryNumbers[k];

    auto deltaBlocks = std::make_unique<std::int16_t[]>(static_cast<std::size_t>(deltaEntries));
    for (int i = 0; i < deltaEntries; ++i)  // the stream's values are big-endian
        deltaBlocks[i] = signExtend15((unsigned{deltaBytes[2 * i]} << 8) | deltaBytes[2 * i + 1]);

    auto lowerIndex = pointCaseIndex(lowerNumbers.get(), caseEntries, deltaBlocks.get());
    auto upperIndex = pointCaseIndex(upperNumbers.get(), caseEntries, deltaBlocks.get());
    auto titleIndex = pointCaseIndex(titleNumbers.get(), caseEntries, deltaBlocks.get());

    categoryBlocks_ = std::move(categoryBlocks);
    categoryIndex_ = std::move(categoryIndex);
    deltaBlocks_ = std::move(deltaBlocks);
    lowerIndex_ = std::move(lowerIndex);
    upperIndex_ = std::move(upperIndex);
    titleIndex_ = std::move(titleIndex);
    count_ = packed.count;
    return true;
}

void UnicodeCharacterTables::clear() noexcept {
    count_ = 0;
    lowerIndex_.reset();
    upperIndex_.reset();
    titleIndex_.reset();
    deltaBlocks_.reset();
    categoryIndex_.reset();
    categoryBlocks_.reset();
}

}  // namespace vora
