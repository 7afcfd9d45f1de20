// The one key order of CVariantMap, held against a model: keys are their code points, a UTF-16
// surrogate outside a pair counting as its own value, compared in unsigned order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/textSupport.h"
#include "vora/text/CharEncodings.h"
#include "vora/text/StringClasses.h"
#include "vora/text/stringConv.h"
#include "vora/values/CVariantMap.h"

namespace vora {
namespace {

using test::encodingName;
using test::utf16Units;
using test::utf8Bytes;

constexpr std::uint32_t baseSeed = 20261229;
constexpr int caseCount = 60;
constexpr int keysPerCase = 24;

/// The key in one of the encodings that can hold all of it.
String keyIn(std::uint32_t id, std::u32string_view key) {
    switch (id) {
        case utf16EncodingId: {
            const std::u16string units = utf16Units(key);
            return stringFromUTF16(units.data(), static_cast<int>(2 * units.size()));
        }
        case utf32EncodingId:
            return test::utf32(key);
        case latin1EncodingId: {
            std::string bytes;
            for (const char32_t c : key) bytes += static_cast<char>(c);
            return stringFromLatin1(bytes.data(), static_cast<int>(bytes.size()));
        }
        case codePageEncodingId: {
            std::string bytes;
            for (const char32_t c : key) bytes += static_cast<char>(c);
            return stringFromCP(bytes.data(), static_cast<int>(bytes.size()));
        }
    }
    const std::string bytes = utf8Bytes(key);
    return stringFromUTF8(bytes.data(), static_cast<int>(bytes.size()));
}

/// The encodings that hold every code point of the key as itself.
std::vector<std::uint32_t> encodingsFor(std::u32string_view key) {
    const bool ascii = std::all_of(key.begin(), key.end(), [](char32_t c) { return c < 0x80; });
    const bool latin1 = std::all_of(key.begin(), key.end(), [](char32_t c) { return c < 0x100; });
    std::vector<std::uint32_t> ids = {utf16EncodingId, utf32EncodingId, utf8EncodingId};
    if (latin1) ids.push_back(latin1EncodingId);
    if (ascii) ids.push_back(codePageEncodingId);
    return ids;
}

/// Short keys over letters, U+E000 and U+FFFF (above every surrogate unit, below every pair), a
/// pair, and surrogates alone. A high surrogate is never followed by a low one: in UTF-16 the two
/// would be one code point.
std::u32string randomKey(std::mt19937& random) {
    static const char32_t alphabet[] = {U'k',   U'K',    U'a',   0xE9,   0xE000,
                                        0xFFFF, 0x1F600, 0xD800, 0xDBFF, 0xDC00};
    std::u32string key;
    const int length = static_cast<int>(random() % 4);
    while (static_cast<int>(key.size()) < length) {
        const char32_t c = alphabet[random() % std::size(alphabet)];
        if (!key.empty() && key.back() >= 0xD800 && key.back() < 0xDC00 && c >= 0xDC00 && c < 0xE000)
            continue;
        key.push_back(c);
    }
    return key;
}

std::string shown(std::u32string_view key) {
    std::string text;
    for (const char32_t c : key) text += (text.empty() ? "U+" : " U+") + std::to_string(c);
    return text;
}

std::u32string codePointsOf(const IString* key) {
    // The model's own reading, for the keys the map hands back: units where the key is UTF-16.
    std::u32string text;
    if (key->hasEncoding(utf16EncodingId)) {
        const auto* units = static_cast<const char16_t*>(key->getData());
        const int count = key->getByteLength() / 2;
        for (int k = 0; k < count; ++k) {
            const char16_t u = units[k];
            if (u >= 0xD800 && u < 0xDC00 && k + 1 < count && units[k + 1] >= 0xDC00 &&
                units[k + 1] < 0xE000) {
                text.push_back(0x10000 + ((u & 0x3FFu) << 10) + (units[++k] & 0x3FFu));
            } else {
                text.push_back(u);
            }
        }
        return text;
    }
    StringPosition pos = startPosition;
    for (int k = 0; k < key->getLength(); ++k) text.push_back(key->nextChar(pos));
    return text;
}

// A UTF-16 key and a key of another encoding are the same key exactly when they hold the same
// code points, a surrogate outside a pair counting as one; whichever comes first.
TEST(CVariantMap, OneOrderForEveryPairOfKeys) {
    const struct {
        std::u16string_view units;
        std::uint32_t otherEncoding;
        const char* other;
        bool same;
    } cases[] = {
        {u"k", codePageEncodingId, "k", true},
        {u"k\xD800", codePageEncodingId, "k", false},
        {u"k\xD800", utf8EncodingId, "k", false},
        {u"k\xD800", utf8EncodingId, "k\xED\xA0\x80", true},  // the surrogate as UTF-8 bytes
        {u"k\xDC00z", latin1EncodingId, "kz", false},
        {u"\xD83D\xDE00", utf8EncodingId, "\xF0\x9F\x98\x80", true},  // a pair is its code point
        {u"\xD83D\xDE00", utf8EncodingId, "\xED\xA0\xBD\xED\xB8\x80", false},
    };
    for (const auto& c : cases) {
        const String wide = stringFromUTF16(c.units.data(), static_cast<int>(2 * c.units.size()));
        const String other = c.otherEncoding == utf8EncodingId     ? stringFromUTF8(c.other, -1)
                             : c.otherEncoding == latin1EncodingId ? stringFromLatin1(c.other, -1)
                                                                   : stringFromCP(c.other, -1);
        for (const bool wideFirst : {true, false}) {
            SCOPED_TRACE(testing::Message() << '"' << c.other << "\" in " << encodingName(c.otherEncoding)
                                            << (wideFirst ? ", UTF-16 key first" : ", UTF-16 key second"));
            CVariantMap map;
            map.setInt64(wideFirst ? wide : other, 1);
            map.setInt64(wideFirst ? other : wide, 2);
            EXPECT_EQ(map.getCount(), c.same ? 1 : 2);
            EXPECT_EQ(map.getInt64(wide, 0), c.same || !wideFirst ? 2 : 1);
            EXPECT_EQ(map.getInt64(other, 0), c.same || wideFirst ? 2 : 1);
        }
    }
}

// Random keys in random encodings: the map keeps one entry per code-point sequence, finds each in
// every encoding that holds it, and lists the keys in the model's order.
TEST(CVariantMap, RandomKeysFollowTheModel) {
    for (int k = 0; k < caseCount; ++k) {
        const std::uint32_t seed = baseSeed + static_cast<std::uint32_t>(k);
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        CVariantMap map;
        std::map<std::u32string, std::int64_t> model;
        for (int n = 0; n < keysPerCase; ++n) {
            const std::u32string key = randomKey(random);
            const std::vector<std::uint32_t> ids = encodingsFor(key);
            const std::uint32_t id = ids[random() % ids.size()];
            if (random() % 5 == 0) {
                EXPECT_EQ(map.remove(keyIn(id, key)), static_cast<int>(model.erase(key))) << shown(key);
                continue;
            }
            map.setInt64(keyIn(id, key), n);
            model[key] = n;
        }
        ASSERT_EQ(map.getCount(), static_cast<int>(model.size()));
        std::vector<std::u32string> listed;
        map.forEach([&](const IString* key, const IVariant*) { listed.push_back(codePointsOf(key)); });
        std::vector<std::u32string> expected;
        for (const auto& [key, value] : model) expected.push_back(key);
        EXPECT_EQ(listed, expected);
        for (const auto& [key, value] : model) {
            for (const std::uint32_t id : encodingsFor(key))
                EXPECT_EQ(map.getInt64(keyIn(id, key), -1), value)
                    << shown(key) << " in " << encodingName(id);
        }
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace vora
