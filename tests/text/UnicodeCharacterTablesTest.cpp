/*
 * Checks the run-length decoder and the Unicode case and category tables, from single streams of a
 * few bytes up to totals over the whole covered range. Packed data is reached as views into one
 * blob, unpacked by a build, and then read through lookups that are compared with hand-picked
 * values, script rules and the generator's figures. The lookup tests share one table object built
 * on first use, while tests that build, clear or corrupt tables make their own. A table object
 * that holds nothing must still answer, mapping a code point to itself and calling it unassigned,
 * and one helper checks that state after default construction, clearing and failed builds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "vora/text/UnicodeCharacterTables.h"

namespace vora {
namespace {

using Bytes = std::vector<unsigned char>;
using Tables = UnicodeCharacterTables;

// One past the last covered code point, 195102 in decimal: U+2FA1D has table entries, while
// U+2FA1E and above map to themselves and are unassigned.
constexpr std::uint32_t count = 0x2FA1E;

// The result of the build is not looked at here. BuildsFromPackedData asserts it, and a failed
// build would show up in the callers as identity mappings.
const Tables& builtTables() {
    static const Tables tables = [] {
        Tables t;
        t.buildFromPackedData();
        return t;
    }();
    return tables;
}

// FNV-1a over the 32-bit little-endian values of f(c) for every covered code point; the generator
// computes the same over the source data.
template <typename F>
std::uint32_t mappingHash(F f) {
    // The arithmetic is unsigned, so the multiplication wraps modulo 2^32 as FNV-1a requires. f
    // runs four times for a code point, once per byte from the lowest up, so it must return the
    // same value each time.
    std::uint32_t h = 0x811C9DC5;
    for (std::uint32_t c = 0; c < count; ++c)
        for (int k = 0; k < 4; ++k) h = (h ^ ((f(c) >> (8 * k)) & 0xFF)) * 0x01000193;
    return h;
}

// Both ends are inclusive, so a rule for U+0041 to U+005A is written with 'A' and 'Z'.
constexpr bool inRange(std::uint32_t c, std::uint32_t first, std::uint32_t last) {
    return c >= first && c <= last;
}

void expectIdentity(const Tables& t) {
    // The first four have a case mapping in the built tables, so a leftover mapping would show.
    // U+2FA1D maps to itself even there, but its category 0x10 would give away leftover category
    // data.
    for (std::uint32_t c : {0x41u, 0x61u, 0x130u, 0x10400u, 0x2FA1Du}) {
        EXPECT_EQ(t.toLower(c), c) << std::hex << c;
        EXPECT_EQ(t.toUpper(c), c) << std::hex << c;
        EXPECT_EQ(t.toTitle(c), c) << std::hex << c;
        EXPECT_EQ(t.category(c), Tables::unassigned) << std::hex << c;
    }
}

// A first byte below 0x80 starts a value that stands for itself once. From 0xC0 up it is a run
// header for (byte - 0xC0) + 1 copies of the value that follows, so 0xC2 0x07 gives three bytes of
// 0x07. Width is the number of bytes in a value, and the output length counts bytes, not values.
TEST(UnicodeRunLength, Unpacks) {
    const struct {
        Bytes data;
        int width;
        Bytes output;
    } cases[] = {
        {{0xC2, 0x07}, 1, {0x07, 0x07, 0x07}},
        {{0x05}, 1, {0x05}},
        {{}, 1, {}},
        {{0xC0, 0x90, 0x05, 0x06}, 1, {0x90, 0x05, 0x06}},  // a byte from 0x80 needs a header even alone
        {{0x12, 0x34}, 2, {0x12, 0x34}},                    // a two-byte literal: the header is the high byte
        {{0xC1, 0x81, 0x02}, 2, {0x81, 0x02, 0x81, 0x02}},
    };
    for (const auto& [data, width, output] : cases) {
        const auto out = unpackRunLength(data.data(), int(data.size()), width, int(output.size()));
        // Stops before a null result is dereferenced below. Empty input with length 0 must also
        // give a buffer, as it still has the spare byte.
        ASSERT_TRUE(out) << testing::PrintToString(data);
        EXPECT_EQ(Bytes(out.get(), out.get() + output.size()), output) << testing::PrintToString(data);
        EXPECT_EQ(out[output.size()], 0) << "the spare byte past the end";
    }
}

// Headers 0x80 to 0xBF take a second byte: the low six bits of the first and all of the second
// form a number, and the run is that number plus 65. So 0x81 0x02 means 0x102 + 65 = 323 copies.
// The bias of 65 continues where the one-byte header ends, as 0xFF gives 64, and 0xBF 0xFF is the
// longest run, 16383 + 65 = 16448.
TEST(UnicodeRunLength, UnpacksLongRuns) {
    const struct {
        Bytes data;
        int length;
    } cases[] = {
        {{0xFF, 0x09}, 64},
        {{0x80, 0x00, 0x09}, 65},
        {{0x81, 0x02, 0x09}, 65 + 0x102},
        {{0xBF, 0xFF, 0x09}, 16448},
    };
    for (const auto& [data, length] : cases) {
        const auto out = unpackRunLength(data.data(), int(data.size()), 1, length);
        ASSERT_TRUE(out) << length;
        EXPECT_EQ(Bytes(out.get(), out.get() + length), Bytes(std::size_t(length), 0x09));
        EXPECT_EQ(out[length], 0);
    }
}

// A stream must fill the output exactly and end exactly with it; a null result is the sole sign of
// failure these cases look at. The first row asks for two bytes where the run holds three, the
// second leaves a byte unread.
TEST(UnicodeRunLength, RejectsMalformedStreams) {
    const struct {
        Bytes data;
        int width;
        int outputLength;
        const char* why;
    } cases[] = {
        {{0xC2, 0x07}, 1, 2, "the run passes the end"},
        {{0x05, 0x05}, 1, 1, "input left over"},
        {{0x05}, 1, 2, "output left unfilled"},
        {{}, 1, 1, "no input at all"},
        {{0xC2}, 1, 3, "value cut off"},
        {{0x80}, 1, 65, "two-byte header cut off"},
        {{0x12}, 2, 2, "two-byte value cut off"},
        {{0x12, 0x34}, 2, 3, "output not a whole number of values"},
        {{0x05}, 0, 1, "no value width"},
        {{0x05}, 1, -1, "negative output length"},
    };
    for (const auto& [data, width, outputLength, why] : cases)
        EXPECT_FALSE(unpackRunLength(data.data(), int(data.size()), width, outputLength)) << why;
    EXPECT_FALSE(unpackRunLength(nullptr, 1, 1, 1)) << "no data";
    const unsigned char five = 0x05;
    // The output length is 0, which is valid with empty input, so the negative input length is
    // what has to cause the rejection.
    EXPECT_FALSE(unpackRunLength(&five, -1, 1, 0)) << "negative input length";
}

TEST(UnicodeCharacterTables, BuildsFromPackedData) {
    Tables t;
    EXPECT_TRUE(t.buildFromPackedData());
    EXPECT_EQ(t.count(), int(count));
    const Tables::PackedTables packed = Tables::packedTables();
    EXPECT_EQ(packed.count, int(count));
    EXPECT_EQ(packed.categoryBlockCount, 116);  // distinct 128-entry blocks of the Unicode 4.0 categories
    EXPECT_EQ(packed.deltaBlockCount, 18);      // distinct 512-entry blocks of the three case mappings
}

// Integers on 4-byte boundaries after zero padding; every other item starts where the previous ends.
TEST(UnicodeCharacterTables, PackedBlobFollowsTheLayout) {
    // The expected offsets are rebuilt from the stream sizes alone and compared with the stored
    // ones, so a change in item order, padding or size shows at the first item it moves.
    const Tables::PackedBlob& blob = Tables::packedBlob();
    const Tables::PackedTables packed = Tables::packedTables();
    // Zero marks an integer item in the list below. An empty stream would be mistaken for one, so
    // the streams must have at least one byte.
    const std::size_t integer = 0;
    const std::size_t sizes[15] = {
        integer,
        integer,
        packed.categoryIndex.size(),
        packed.categoryBlocks.size(),
        integer,
        integer,
        packed.lowerIndex.size(),
        integer,
        packed.upperIndex.size(),
        integer,
        packed.titleIndex.size(),
        integer,
        integer,
        packed.deltaBlocks.size(),
        integer,
    };
    std::size_t at = 0;
    for (int item = 0; item < 15; ++item) {
        if (sizes[item] == integer) {
            // Advances to the next multiple of 4 while checking the skipped bytes: from offset 5
            // it visits 5, 6 and 7 and stops at 8. Streams get no such step and may start at odd
            // offsets.
            for (; at % 4 != 0; ++at) EXPECT_EQ(blob.bytes[at], 0) << "padding before item " << item + 1;
        }
        EXPECT_EQ(blob.itemOffsets[item], at) << "item " << item + 1;
        at += sizes[item] == integer ? 4 : sizes[item];
    }
    // Nothing may follow the last integer, not even padding.
    EXPECT_EQ(at, blob.bytes.size());
    // Aligned offsets give aligned addresses only if the blob itself starts on a 4-byte boundary.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blob.bytes.data()) % 4, 0u);
    // The first item is the code point count in little-endian order, 0x0002FA1E.
    EXPECT_EQ(Bytes(blob.bytes.begin(), blob.bytes.begin() + 4), (Bytes{0x1E, 0xFA, 0x02, 0x00}));
    // Comparing addresses shows that the packed tables are views into the blob, not copies. The
    // offsets are indexed from 0, so 2 is the third item.
    EXPECT_EQ(packed.categoryIndex.data(), blob.bytes.data() + blob.itemOffsets[2]);
    EXPECT_EQ(packed.deltaBlocks.data(), blob.bytes.data() + blob.itemOffsets[13]);
    EXPECT_LT(blob.bytes.size(), 16384u);  // the point of packing
}

TEST(UnicodeCharacterTables, MapsCase) {
    // Title case needs its own column because U+01C4 to U+01C6 have the title form U+01C5, which
    // is not their upper case. The rows from U+2FA1E on lie past the tables; 0x80000041 must not
    // be taken for 'A' by losing its top bit or for a negative index.
    const struct {
        std::uint32_t c, lower, upper, title;
    } cases[] = {
        {0x41, 0x61, 0x41, 0x41},
        {0x61, 0x61, 0x41, 0x41},
        {0x130, 0x69, 0x130, 0x130},
        {0x131, 0x131, 0x49, 0x49},
        {0x10400, 0x10428, 0x10400, 0x10400},
        {0x221, 0x221, 0x221, 0x221},      // Unicode 4.0 has no mapping for it
        {0x2C00, 0x2C00, 0x2C00, 0x2C00},  // not in Unicode 4.0
        {0xDF, 0xDF, 0xDF, 0xDF},          // its upper case is two letters: no simple mapping
        {0x1C4, 0x1C6, 0x1C4, 0x1C5},
        {0x1C5, 0x1C6, 0x1C4, 0x1C5},
        {0x1C6, 0x1C6, 0x1C4, 0x1C5},
        {0x212A, 0x6B, 0x212A, 0x212A},  // the largest negative delta
        {0x2FA1D, 0x2FA1D, 0x2FA1D, 0x2FA1D},
        {0x2FA1E, 0x2FA1E, 0x2FA1E, 0x2FA1E},
        {0x10FFFF, 0x10FFFF, 0x10FFFF, 0x10FFFF},
        {0x80000041, 0x80000041, 0x80000041, 0x80000041},
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    const Tables& t = builtTables();
    for (const auto& [c, lower, upper, title] : cases) {
        EXPECT_EQ(t.toLower(c), lower) << std::hex << c;
        EXPECT_EQ(t.toUpper(c), upper) << std::hex << c;
        EXPECT_EQ(t.toTitle(c), title) << std::hex << c;
    }
}

// Ranges whose Unicode 4.0 mappings follow a rule; outside the rule a code point maps to itself.
TEST(UnicodeCharacterTables, MapsScriptsByTheirRules) {
    using Rule = std::uint32_t (*)(std::uint32_t);
    const struct {
        const char* script;
        std::uint32_t first, last;
        Rule lower, upper;
    } cases[] = {
        {"ASCII", 0x00, 0x7F, [](std::uint32_t c) { return inRange(c, 'A', 'Z') ? c + 0x20 : c; },
         [](std::uint32_t c) { return inRange(c, 'a', 'z') ? c - 0x20 : c; }},
        {"Latin-1", 0x80, 0xFF,
         [](std::uint32_t c) { return inRange(c, 0xC0, 0xDE) && c != 0xD7 ? c + 0x20 : c; },
         [](std::uint32_t c) -> std::uint32_t {
             // The lambda names its return type because these literals are int while the last
             // return is std::uint32_t, and deduction would fail on the mismatch.
             if (c == 0xB5) return 0x39C;  // micro sign to capital mu
             if (c == 0xFF) return 0x178;
             return inRange(c, 0xE0, 0xFE) && c != 0xF7 ? c - 0x20 : c;
         }},
        {"Greek", 0x391, 0x3CB,
         [](std::uint32_t c) { return inRange(c, 0x391, 0x3AB) && c != 0x3A2 ? c + 0x20 : c; },
         [](std::uint32_t c) -> std::uint32_t {
             if (c == 0x3AC) return 0x386;
             if (inRange(c, 0x3AD, 0x3AF)) return c - 0x25;
             // Must come before the general range, which would send U+03C2 to U+03A2, the gap that
             // the lower-case rule above also leaves out.
             if (c == 0x3C2) return 0x3A3;  // final sigma
             return inRange(c, 0x3B1, 0x3CB) ? c - 0x20 : c;
         }},
        {"Cyrillic", 0x400, 0x45F,
         [](std::uint32_t c) {
             // The two halves use different distances: U+0400 goes to U+0450, but U+0410 goes to
             // U+0430. The upper-case rule reverses both.
             return inRange(c, 0x400, 0x40F) ? c + 0x50 : inRange(c, 0x410, 0x42F) ? c + 0x20 : c;
         },
         [](std::uint32_t c) {
             return inRange(c, 0x430, 0x44F) ? c - 0x20 : inRange(c, 0x450, 0x45F) ? c - 0x50 : c;
         }},
        {"Deseret", 0x10400, 0x1044F,
         [](std::uint32_t c) { return inRange(c, 0x10400, 0x10427) ? c + 0x28 : c; },
         [](std::uint32_t c) { return inRange(c, 0x10428, 0x1044F) ? c - 0x28 : c; }},
    };
    const Tables& t = builtTables();
    for (const auto& [script, first, last, lower, upper] : cases) {
        for (std::uint32_t c = first; c <= last; ++c) {
            EXPECT_EQ(t.toLower(c), lower(c)) << script << std::hex << " U+" << c;
            EXPECT_EQ(t.toUpper(c), upper(c)) << script << std::hex << " U+" << c;
            // In these ranges title case equals upper case, so the upper rule serves for both.
            EXPECT_EQ(t.toTitle(c), upper(c)) << script << std::hex << " U+" << c;
        }
    }
}

// Every covered code point against figures the generator prints from the Unicode 4.0 data.
TEST(UnicodeCharacterTables, MatchesTheDataTotals) {
    const Tables& t = builtTables();
    // The number of changed code points makes a failure easy to read, while the hash pins the
    // exact targets. Upper and title both change 763 code points and differ only in the hash.
    const struct {
        const char* mapping;
        std::uint32_t (Tables::*map)(std::uint32_t) const noexcept;
        int changed;
        std::uint32_t hash;
    } cases[] = {
        {"lower", &Tables::toLower, 754, 0x69AA39C1},
        {"upper", &Tables::toUpper, 763, 0x4FF0D96C},
        {"title", &Tables::toTitle, 763, 0xD4A90970},
    };
    for (const auto& [mapping, map, changed, hash] : cases) {
        int n = 0;
        for (std::uint32_t c = 0; c < count; ++c) n += (t.*map)(c) != c;
        EXPECT_EQ(n, changed) << mapping;
        EXPECT_EQ(mappingHash([&](std::uint32_t c) { return (t.*map)(c); }), hash) << mapping;
    }
}

TEST(UnicodeCharacterTables, Categorises) {
    const struct {
        std::uint32_t c;
        unsigned char code;
    } cases[] = {
        {0x41, Tables::uppercaseLetter},
        {0x30, Tables::decimalNumber},
        {0x20, Tables::spaceSeparator},
        {0x378, Tables::unassigned},
        {0x61, 0x12},
        {0x1C5, 0x13},
        {0xB2, 0x30},    // No
        {0x16EE, 0x30},  // Nl: the same code
        {0x2028, 0x62},
        {0x2029, 0x63},
        {0xD800, 0x73},
        {0xE000, 0x74},
        {0x4E00, 0x10},
        {0x2FA1D, 0x10},
        {0x2FA1E, Tables::unassigned},
        {0xFFFFFFFF, Tables::unassigned},
    };
    const Tables& t = builtTables();
    for (const auto& [c, code] : cases) EXPECT_EQ(t.category(c), code) << std::hex << c;

    // Code points per category code, as the generator prints them from the Unicode 4.0 data.
    const std::map<int, int> expected = {
        {0x00, 90544}, {0x10, 87797}, {0x11, 1190}, {0x12, 1415}, {0x13, 31},   {0x14, 114},
        {0x21, 552},   {0x22, 139},   {0x23, 10},   {0x30, 344},  {0x31, 268},  {0x40, 202},
        {0x41, 12},    {0x42, 17},    {0x43, 65},   {0x44, 64},   {0x45, 6},    {0x46, 4},
        {0x50, 2745},  {0x51, 899},   {0x52, 36},   {0x53, 74},   {0x61, 19},   {0x62, 1},
        {0x63, 1},     {0x71, 65},    {0x72, 40},   {0x73, 2048}, {0x74, 6400},
    };
    // Each covered code point is counted once, and the expected figures add up to 195102, the
    // covered count. Comparing whole maps also fails on a category code that is not expected at
    // all.
    std::map<int, int> histogram;
    for (std::uint32_t c = 0; c < count; ++c) ++histogram[t.category(c)];
    EXPECT_EQ(histogram, expected);
}

// A 0x80-code-point table by hand: deltas keep 15 bits, bit 14 the sign, bit 15 ignored.
TEST(UnicodeCharacterTables, SignExtendsFifteenBitDeltas) {
    // A run of 63 + 65 = 128 entries, one full category block of lowercaseLetter.
    const Bytes categoryBlocks = {0x80, 128 - 65, 0x12};
    // A single literal naming block 0. It serves as the category index and as all three case
    // indexes, so lower, upper and title read the same deltas.
    const Bytes index = {0x00};
    // The runs must fill one 512-entry block of two-byte values, high byte first: 65 + 1 + 31 + 1
    // + 414 = 512. The value 0x8020 starts with a byte from 0x80 up, so it needs the header 0xC0;
    // 0x7FE0 does not. With bit 14 set, 0x7FE0 stands for 0x7FE0 - 0x8000 = -0x20, which takes
    // U+0061 to U+0041.
    const Bytes deltas = {
        0x80, 0x00, 0x00, 0x00,  // U+0000..U+0040: 0
        0xC0, 0x80, 0x20,        // U+0041: 0x8020 is +0x20
        0xDE, 0x00, 0x00,        // U+0042..U+0060: 0
        0x7F, 0xE0,              // U+0061: 0x7FE0 is -0x20
        0x81, 0x5D, 0x00, 0x00,  // the other 414: 0
    };
    Tables t;
    ASSERT_TRUE(t.build({0x80, index, categoryBlocks, 1, index, index, index, deltas, 1}));
    EXPECT_EQ(t.count(), 0x80);
    EXPECT_EQ(t.toLower(0x41), 0x61u);
    EXPECT_EQ(t.toUpper(0x61), 0x41u);
    EXPECT_EQ(t.toLower(0x42), 0x42u);
    // The first code point past the count, although the delta block has room for 512.
    EXPECT_EQ(t.toLower(0x80), 0x80u);
    EXPECT_EQ(t.category(0x7F), Tables::lowercaseLetter);
}

TEST(UnicodeCharacterTables, EmptyRecordMapsToItself) {
    const Tables empty;
    EXPECT_EQ(empty.count(), 0);
    expectIdentity(empty);

    // Clearing has to bring a filled object back to the same state as a new one.
    Tables cleared;
    ASSERT_TRUE(cleared.buildFromPackedData());
    cleared.clear();
    EXPECT_EQ(cleared.count(), 0);
    expectIdentity(cleared);
}

TEST(UnicodeCharacterTables, RejectsCorruptData) {
    using Packed = Tables::PackedTables;
    // The packed tables hold views, so bytes made inside a lambda must outlive it. Being static
    // also lets the lambdas use it without a capture, which they need to convert to function
    // pointers.
    static Bytes storage;  // the corrupted stream, alive through build
    const struct {
        const char* corruption;
        void (*apply)(Packed&);
    } cases[] = {
        {"category blocks truncated",
         [](Packed& p) { p.categoryBlocks = p.categoryBlocks.first(p.categoryBlocks.size() - 1); }},
        {"delta blocks truncated",
         [](Packed& p) { p.deltaBlocks = p.deltaBlocks.first(p.deltaBlocks.size() - 1); }},
        {"lower index with a byte left over",
         [](Packed& p) {
             storage.assign(p.lowerIndex.begin(), p.lowerIndex.end());
             // 0x00 is a complete one-byte value, so the stream decodes to one entry more than the
             // index holds.
             storage.push_back(0x00);
             p.lowerIndex = storage;
         }},
        {"first delta run lengthened to the longest",
         [](Packed& p) {
             storage.assign(p.deltaBlocks.begin(), p.deltaBlocks.end());
             // On failure this returns from the lambda alone, and the loop still goes on to build
             // with the unchanged views.
             ASSERT_TRUE(storage[0] >= 0x80 && storage[0] < 0xC0) << "expected a two-byte run header";
             // The header becomes the longest run, 16448 values, while the 18 delta blocks hold 18
             // * 512 = 9216, so the run passes the end.
             storage[0] = 0xBF;
             storage[1] = 0xFF;
             p.deltaBlocks = storage;
         }},
        {"title index naming a missing block",
         [](Packed& p) {
             // The index needs 382 entries, one per 512 code points rounded up. Less the bias of
             // 65 that is 317, or 0x13D, giving the header 0x81 0x3D. The stream itself is well
             // formed; it is block 200 that does not exist among 18. The value must be a constant,
             // or the braces below would reject the narrowing to bytes.
             constexpr int runLength = (count + 511) / 512 - 65;  // one run of block 200 over the index
             storage = {0x80 | (runLength >> 8), runLength & 0xFF, 200};
             p.titleIndex = storage;
         }},
        {"count beyond the indexes", [](Packed& p) { p.count += 512; }},
        {"count zero", [](Packed& p) { p.count = 0; }},
        {"one category block too many", [](Packed& p) { ++p.categoryBlockCount; }},
        {"no delta blocks", [](Packed& p) { p.deltaBlockCount = 0; }},
    };
    for (const auto& [corruption, apply] : cases) {
        // A fresh copy of the views for each case, so one corruption does not carry over into the
        // next.
        Packed packed = Tables::packedTables();
        apply(packed);
        Tables t;
        ASSERT_TRUE(t.buildFromPackedData());  // a failed build also drops what was there
        EXPECT_FALSE(t.build(packed)) << corruption;
        EXPECT_EQ(t.count(), 0) << corruption;
        expectIdentity(t);
    }
}

}  // namespace
}  // namespace vora
