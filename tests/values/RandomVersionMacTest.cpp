#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "support/textSupport.h"
#include "vora/core/CException.h"
#include "vora/core/errors.h"
#include "vora/streams/CMemoryBlock.h"
#include "vora/text/hexCodec.h"
#include "vora/values/CMacAddress.h"
#include "vora/values/CMersenneTwisterRandomNumberGenerator.h"
#include "vora/values/CVersion.h"

namespace vora {
namespace {

using test::toUtf8;
using test::utf8;

TEST(RandomNumberGenerator, GivesTheReferenceSequence) {
    CMersenneTwisterRandomNumberGenerator generator(5489);
    EXPECT_EQ(generator.nextValue(), 3499211612u);
    EXPECT_EQ(generator.nextValue(), 581869302u);
    for (int k = 3; k < 10000; ++k) generator.nextValue();
    EXPECT_EQ(generator.nextValue(), 4123659995u) << "the 10000th draw, past many twists";

    generator.seed(5489);
    EXPECT_EQ(generator.nextValue(), 3499211612u) << "seeding starts afresh";
}

TEST(RandomNumberGenerator, SharesOneSeededGenerator) {
    CMersenneTwisterRandomNumberGenerator* shared = CMersenneTwisterRandomNumberGenerator::get();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(CMersenneTwisterRandomNumberGenerator::get(), shared);
    CMersenneTwisterRandomNumberGenerator reference(5489);
    const bool sameFirst = shared->nextValue() == reference.nextValue();
    const bool sameSecond = shared->nextValue() == reference.nextValue();
    EXPECT_FALSE(sameFirst && sameSecond) << "seeded from the clock, not with the default seed";
}

TEST(Version, PrintsItsFourParts) {
    const struct {
        int major, minor, third, fourth;
        const char* text;
    } cases[] = {
        {10, 0, 19045, 0, "10.0.19045.0"},
        {-1, 2, -3, 4, "-1.2.-3.4"},
        {INT_MIN, INT_MAX, 0, 0, "-2147483648.2147483647.0.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toUtf8(CVersion(c.major, c.minor, c.third, c.fourth).toString()), c.text);
        const COSVersionInfo os(utf8("Windows 10"), c.major, c.minor, c.third, c.fourth);
        EXPECT_EQ(toUtf8(os.toString()), c.text);
        EXPECT_EQ(os.getFourth(), c.fourth);
    }
    EXPECT_EQ(toUtf8(COSVersionInfo(utf8("Windows 10"), 10, 0, 0, 19045).getDisplayName()), "Windows 10");
}

TEST(MacAddress, ParsesSixPairsWithOrWithoutSeparators) {
    const CMacAddress::Bytes expected = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    for (const char* text : {"00:1a:2B:3c:4D:5e", "00-1A-2b-3C-4d-5E", "001A2B3C4D5E", "001a2b3c4d5e"}) {
        const CMacAddress address{utf8(text)};
        EXPECT_EQ(address.getBytes(), expected) << text;
        EXPECT_EQ(toUtf8(address.toString()), "00-1A-2B-3C-4D-5E") << text;
    }
    const unsigned char raw[] = {0xFF, 0x00, 0x0A, 0xA0, 0x99, 0x10, 0x77};
    EXPECT_EQ(toUtf8(CMacAddress(raw).toString()), "FF-00-0A-A0-99-10");
}

TEST(MacAddress, RefusesOtherTexts) {
    for (const char* text : {
             "00-1A-2B-3C-4D",      // 14 characters
             "00-1A-2B--3C-4D-5E",  // 18
             "00-1A-2B-3C-4D--5",   // 17 with an empty token
             "00-1A-2B-3C-4D:5E",   // '-' is the separator then
             "00.1A.2B.3C.4D.5E",   // no separator
             "001-A2B-3C4-D5E-1",   // 17, separators misplaced
             "-001A-2B-3C-4D-5E",
             "001A2B3C4D5G",  // a letter beyond F
             "001A2B3C4D 5",
             "",
         }) {
        try {
            CMacAddress address{utf8(text)};
            ADD_FAILURE() << text << " gave " << toUtf8(address.toString());
        } catch (const CException& e) {
            EXPECT_EQ(toUtf8(e.getDescription()), "Could not parse mac address '" + std::string(text) + "'");
        }
    }
}

TEST(HexCodec, WritesLowerCasePairs) {
    const unsigned char bytes[] = {0x0A, 0xFF, 0x00, 0x90};
    EXPECT_EQ(toUtf8(bytesToHex(bytes, 2)), "0aff");
    EXPECT_EQ(toUtf8(bytesToHex(bytes, 4)), "0aff0090");
    EXPECT_TRUE(bytesToHex(bytes, 0)->isEmpty());
}

TEST(HexCodec, ReadsPairsIntoABlockFromAnOffset) {
    const unsigned char start[] = {1, 2, 3, 4, 5};
    const struct {
        const char* hex;
        int offset;
        std::string bytes;
    } cases[] = {
        {"0AfF", 2, std::string("\x01\x02\x0A\xFF", 4)},
        {"0aFf7", 0, std::string("\x0A\xFF", 2)},  // an odd last digit does not count
        {"", 1, std::string("\x01", 1)},
        {"00112233", 5, std::string("\x01\x02\x03\x04\x05\x00\x11\x22\x33", 9)},
    };
    for (const auto& c : cases) {
        const P<IMemoryBlock> block = newObject<CMemoryBlock>(5, start);
        hexToBytes(utf8(c.hex), block.get(), c.offset);
        EXPECT_EQ(std::string(static_cast<const char*>(block->getData()), block->getSize()), c.bytes)
            << c.hex;
    }

    std::string all;
    for (int k = 0; k < 256; ++k) all += static_cast<char>(k);
    const P<IMemoryBlock> block = newObject<CMemoryBlock>(0, nullptr);
    hexToBytes(bytesToHex(all.data(), 256), block.get(), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(block->getData()), block->getSize()), all);
}

TEST(HexCodec, RefusesOtherCharacters) {
    for (const char* hex : {"0g", "g0", "0a0 ", "0x",
                            "\xC3\xA9"
                            "0"}) {
        const P<IMemoryBlock> block = newObject<CMemoryBlock>(0, nullptr);
        EXPECT_THROW(hexToBytes(utf8(hex), block.get(), 0), CParseError) << hex;
    }
    const P<IMemoryBlock> block = newObject<CMemoryBlock>(0, nullptr);
    try {
        hexToBytes(utf8("7f0g"), block.get(), 0);
        ADD_FAILURE() << "no error";
    } catch (const CParseError& e) {
        EXPECT_EQ(toUtf8(e.getDescription()), "Error parsing hex data.");
    }
    ASSERT_EQ(block->getSize(), 2) << "resized before the bad pair";
    EXPECT_EQ(static_cast<const unsigned char*>(block->getData())[0], 0x7F);
}

}  // namespace
}  // namespace vora
