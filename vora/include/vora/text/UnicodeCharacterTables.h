#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace vora {

/// Unpacks a run-length stream (a header and a big-endian value of valueWidth bytes a run) into
/// outputLength bytes, each run writing its value's bytes that many times. The input must fill the
/// output exactly. Returns a zero-filled array of outputLength + 1 bytes (the spare byte keeps an empty
/// output an array) holding the unpacked bytes, or null when the stream is malformed or an argument is
/// out of range. Any thread may call it.
std::unique_ptr<unsigned char[]> unpackRunLength(const unsigned char* data, int dataLength, int valueWidth,
                                                 int outputLength);

/// The Unicode 4.0 general categories and simple case mappings of U+0000 to U+2FA1D, unpacked from the
/// packed form into two-level block tables. The record owns every array. It is written only by build and
/// clear, which the library's start-up and clean-up call while no other library code runs; between those
/// moments any thread may read it without locks. An empty record (count 0) maps every code point to itself.
class UnicodeCharacterTables {
public:
    /// The items of the packed form in their order; each stream spans exactly its packed bytes.
    struct PackedTables {
        int count = 0;                                  // item 1
        std::span<const unsigned char> categoryIndex;   // items 2 and 3: a block number per 128 code points
        std::span<const unsigned char> categoryBlocks;  // items 4 and 5: one-byte category codes
        int categoryBlockCount = 0;                     // item 6
        std::span<const unsigned char> lowerIndex;      // items 7 and 8: a block number per 512 code points
        std::span<const unsigned char> upperIndex;      // items 9 and 10
        std::span<const unsigned char> titleIndex;      // items 11 and 12
        std::span<const unsigned char> deltaBlocks;     // items 13 and 14: two-byte deltas
        int deltaBlockCount = 0;                        // item 15
    };

    /// The generated packed form as one read-only blob, and the offset at which each of its 15 items
    /// starts (integers are 32-bit little-endian on 4-byte boundaries).
    struct PackedBlob {
        std::span<const unsigned char> bytes;
        std::array<std::uint32_t, 15> itemOffsets;
    };

    static constexpr int categoryBlockSize = 128;
    static constexpr int deltaBlockSize = 512;

    // Category codes; the high nibble is the major class.
    static constexpr unsigned char unassigned = 0x00;  // Cn
    static constexpr unsigned char otherLetter = 0x10;
    static constexpr unsigned char uppercaseLetter = 0x11;
    static constexpr unsigned char lowercaseLetter = 0x12;
    static constexpr unsigned char titlecaseLetter = 0x13;
    static constexpr unsigned char modifierLetter = 0x14;
    static constexpr unsigned char nonspacingMark = 0x21;
    static constexpr unsigned char spacingMark = 0x22;
    static constexpr unsigned char enclosingMark = 0x23;
    static constexpr unsigned char letterOrOtherNumber = 0x30;  // Nl and No share a code
    static constexpr unsigned char decimalNumber = 0x31;
    static constexpr unsigned char otherPunctuation = 0x40;
    static constexpr unsigned char connectorPunctuation = 0x41;
    static constexpr unsigned char dashPunctuation = 0x42;
    static constexpr unsigned char openPunctuation = 0x43;
    static constexpr unsigned char closePunctuation = 0x44;
    static constexpr unsigned char initialPunctuation = 0x45;
    static constexpr unsigned char finalPunctuation = 0x46;
    static constexpr unsigned char otherSymbol = 0x50;
    static constexpr unsigned char mathSymbol = 0x51;
    static constexpr unsigned char currencySymbol = 0x52;
    static constexpr unsigned char modifierSymbol = 0x53;
    static constexpr unsigned char spaceSeparator = 0x61;
    static constexpr unsigned char lineSeparator = 0x62;
    static constexpr unsigned char paragraphSeparator = 0x63;
    static constexpr unsigned char control = 0x71;
    static constexpr unsigned char format = 0x72;
    static constexpr unsigned char surrogate = 0x73;
    static constexpr unsigned char privateUse = 0x74;

    /// Empty; constant-initialised, so a static instance exists before any start-up code runs.
    constexpr UnicodeCharacterTables() noexcept = default;

    /// Defined in the generated source.
    static const PackedBlob& packedBlob() noexcept;
    /// The items of packedBlob(), their lengths and counts read from the blob's integers.
    static PackedTables packedTables() noexcept;

    /// Clears the record, then unpacks every item. On malformed data the record stays empty and the result
    /// is false; a failed allocation throws std::bad_alloc and also leaves the record empty.
    bool build(const PackedTables& packed);
    /// build(packedTables()): what the library's start-up calls.
    bool buildFromPackedData() { return build(packedTables()); }
    /// Frees every array; count becomes 0.
    void clear() noexcept;

    /// The number of code points covered, 0x2FA1E once built, 0 while empty.
    int count() const noexcept { return count_; }

    // A code point not below count, compared unsigned, maps to itself; otherwise c + its delta.
    // Two indexed loads and an add: the string loops call these per character.
    std::uint32_t toLower(std::uint32_t c) const noexcept { return map(lowerIndex_.get(), c); }
    std::uint32_t toUpper(std::uint32_t c) const noexcept { return map(upperIndex_.get(), c); }
    /// Built for completeness; the string code does not read it.
    std::uint32_t toTitle(std::uint32_t c) const noexcept { return map(titleIndex_.get(), c); }
    /// The category code of c; unassigned when c is not below count.
    unsigned char category(std::uint32_t c) const noexcept {
        return c < static_cast<std::uint32_t>(count_) ? categoryIndex_[c >> 7][c & 0x7F] : unassigned;
    }

private:
    std::uint32_t map(const std::int16_t* const* index, std::uint32_t c) const noexcept {
        return c < static_cast<std::uint32_t>(count_)
                   ? c + static_cast<std::uint32_t>(index[c >> 9][c & 0x1FF])
                   : c;
    }

    int count_ = 0;
    std::unique_ptr<unsigned char[]> categoryBlocks_;
    // (count + 127) / 128 pointers into categoryBlocks_.
    std::unique_ptr<const unsigned char*[]> categoryIndex_;
    std::unique_ptr<std::int16_t[]> deltaBlocks_;
    // (count + 511) / 512 pointers each into deltaBlocks_; the mappings and ranges share blocks.
    std::unique_ptr<const std::int16_t*[]> lowerIndex_;
    std::unique_ptr<const std::int16_t*[]> upperIndex_;
    std::unique_ptr<const std::int16_t*[]> titleIndex_;
};

}  // namespace vora
