// Seeded random positions against a small model of which positions belong to a string: random
// text in every encoding, with undecodable bytes between and after the characters where the
// encoding has such bytes, placed against memory that cannot be read, whole and as a slice; the
// positions tried are its own, those of the same text in the other encodings, and random pairs of
// fields. A failure names the seed of its case.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/guardedString.h"
#include "support/textSupport.h"
#include "vora/text/CString.h"
#include "vora/text/CharEncodings.h"
#include "vora/text/String.h"
#include "vora/text/stringConv.h"

namespace vora {
namespace {

using test::allEncodings;
using test::encodingName;
using test::toUtf8;
using test::utf16Units;
using test::utf8Bytes;

constexpr std::uint32_t baseSeed = 20261229;
constexpr int caseCount = 120;
constexpr int maxCharacters = 10;
constexpr int positionsPerCase = 8;

/// Text and where each character lies in its bytes: a character's index belongs with every offset
/// of a unit from the end of the character before (first) to its own start (start), the bytes
/// between being undecodable; the end's index with every such offset from the end of the last
/// character on.
struct Model {
    std::uint32_t encoding = utf8EncodingId;
    std::vector<unsigned char> bytes;
    std::u32string text;
    std::vector<int> first;  // one more entry than text: the end's
    std::vector<int> start;  // one more entry than text: the byte length

    int length() const { return static_cast<int>(text.size()); }

    bool belongs(StringPosition p) const {
        if (p.charIndex < 0 || p.charIndex > length()) return false;
        const int unit = encoding == utf16EncodingId ? 2 : encoding == utf32EncodingId ? 4 : 1;
        return p.byteOffset % unit == 0 && p.byteOffset >= first[p.charIndex] &&
               p.byteOffset <= start[p.charIndex];
    }
    /// The index that a position stands for: its own when it belongs, else the end.
    int indexOf(StringPosition p) const { return belongs(p) ? p.charIndex : length(); }
    StringPosition at(int index) const { return {index, first[index]}; }
    /// What getPosition gives for an index: the end is {length, byte length}.
    StringPosition counted(int index) const {
        return index == length() ? StringPosition{index, static_cast<int>(bytes.size())} : at(index);
    }

    /// The characters [from, to): offsets from the first byte of from's slot to the end of to - 1.
    Model slice(int from, int to) const {
        Model part;
        part.encoding = encoding;
        const int base = first[from];
        part.bytes.assign(bytes.begin() + base, bytes.begin() + first[to]);
        part.text = text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
        for (int k = from; k < to; ++k) {
            part.first.push_back(first[k] - base);
            part.start.push_back(start[k] - base);
        }
        part.first.push_back(first[to] - base);
        part.start.push_back(first[to] - base);
        return part;
    }
};

void appendUnit(std::vector<unsigned char>& bytes, std::uint32_t unit, int size) {
    for (int k = 0; k < size; ++k) bytes.push_back(static_cast<unsigned char>(unit >> (8 * k)));
}

/// The bytes of one code point, written here rather than by the encodings under test.
void encode(std::vector<unsigned char>& bytes, std::uint32_t id, char32_t c) {
    switch (id) {
        case utf8EncodingId:
            for (const char b : utf8Bytes(std::u32string_view(&c, 1)))
                bytes.push_back(static_cast<unsigned char>(b));
            break;
        case utf16EncodingId:
            for (const char16_t unit : utf16Units(std::u32string_view(&c, 1))) appendUnit(bytes, unit, 2);
            break;
        case utf32EncodingId:
            appendUnit(bytes, c, 4);
            break;
        default:  // Latin-1 and the code page: one byte
            bytes.push_back(static_cast<unsigned char>(c));
            break;
    }
}

/// Bytes that no decoder of the encoding takes, after whatever comes before them and before any
/// character: a stray continuation byte, 0xFF or a lead byte without its continuation in UTF-8, a
/// surrogate alone in UTF-16; the other encodings decode every unit. A lead byte is never followed
/// by a continuation byte, nor a high surrogate by a low one, within one run: together they
/// would decode.
void appendUndecodable(std::vector<unsigned char>& bytes, std::uint32_t id, std::mt19937& random,
                       bool& afterLead) {
    if (id == utf8EncodingId) {
        static const unsigned char strays[] = {0x80, 0xFF, 0xC3, 0xE2};
        unsigned char byte = strays[random() % std::size(strays)];
        if (afterLead && byte == 0x80) byte = 0xFF;
        bytes.push_back(byte);
        afterLead = byte >= 0xC0 && byte < 0xFF;
    }
    if (id == utf16EncodingId) {
        const bool high = afterLead || random() % 2;
        appendUnit(bytes, (high ? 0xD800 : 0xDC00) + random() % 0x400, 2);
        afterLead = high;
    }
}

Model randomModel(std::uint32_t id, std::mt19937& random) {
    // ',' and 'a' are what the searches and tokens look for; the rest take 1 to 4 bytes.
    static const char32_t wide[] = {U'a', U',', U'b', U'\u00E9', U'\u20AC', U'\U0001F600'};
    static const char32_t narrow[] = {U'a', U',', U'b', U'\u00E9', U'\u00FF'};
    static const char32_t ascii[] = {U'a', U',', U'b', U'~'};
    const char32_t* alphabet = id == codePageEncodingId ? ascii : id == latin1EncodingId ? narrow : wide;
    const std::size_t size = id == codePageEncodingId ? std::size(ascii)
                             : id == latin1EncodingId ? std::size(narrow)
                                                      : std::size(wide);
    Model model;
    model.encoding = id;
    const int n = static_cast<int>(random() % (maxCharacters + 1));
    for (int k = 0; k <= n; ++k) {
        model.first.push_back(static_cast<int>(model.bytes.size()));
        bool afterLead = false;
        while (random() % 4 == 0) appendUndecodable(model.bytes, id, random, afterLead);
        model.start.push_back(static_cast<int>(model.bytes.size()));
        if (k == n) break;
        const char32_t c = alphabet[random() % size];
        model.text.push_back(c);
        encode(model.bytes, id, c);
    }
    return model;
}

const ICharEncoding* encodingOf(std::uint32_t id) {
    switch (id) {
        case codePageEncodingId:
            return CCPCharEncoding::get().get();
        case utf16EncodingId:
            return CUTF16CharEncoding::get().get();
        case utf32EncodingId:
            return CUTF32CharEncoding::get().get();
        case latin1EncodingId:
            return CLatin1CharEncoding::get().get();
    }
    return CUTF8CharEncoding::get().get();
}

String stringOf(const Model& model) {
    return newCString(model.bytes.data(), static_cast<int>(model.bytes.size()), -1, false,
                      encodingOf(model.encoding), CString::copyStorage);
}

std::string utf8Of(std::u32string_view text) {
    return toUtf8(test::utf32(text));
}

/// Positions to try on the receiver: its own, those of the same text in the other encodings, and
/// random fields near its range.
std::vector<StringPosition> candidates(const Model& model, std::mt19937& random) {
    std::vector<StringPosition> positions;
    const int n = model.length();
    const int bytes = static_cast<int>(model.bytes.size());
    for (int k = 0; k < positionsPerCase; ++k) {
        const int index = static_cast<int>(random() % (n + 2)) - (random() % 8 == 0 ? 2 : 0);
        switch (random() % 4) {
            case 0:  // its own, anywhere in the slot the index belongs with
                if (index >= 0 && index <= n) {
                    const int width = model.start[index] - model.first[index];
                    positions.push_back(
                        {index, model.first[index] + static_cast<int>(random() % (width + 1))});
                    break;
                }
                [[fallthrough]];
            case 1: {  // the same text's, in another encoding
                Model other;
                other.encoding = allEncodings[random() % allEncodings.size()];
                int offset = 0;
                const int upTo = std::clamp(index, 0, n);
                for (int c = 0; c < upTo; ++c) {
                    other.bytes.clear();
                    encode(other.bytes, other.encoding, model.text[static_cast<std::size_t>(c)]);
                    offset += static_cast<int>(other.bytes.size());
                }
                positions.push_back({index, offset});
                break;
            }
            default:  // fields near the range
                positions.push_back({index, static_cast<int>(random() % (bytes + 3)) - 1});
                break;
        }
    }
    positions.push_back(startPosition);
    positions.push_back({n, bytes});
    return positions;
}

/// Every family that takes a position, held against the model at one position.
void checkAt(const String& s, const Model& model, StringPosition p, std::mt19937& random) {
    SCOPED_TRACE(testing::Message() << "position " << p << (model.belongs(p) ? " (belongs)" : " (the end)"));
    const auto& text = model.text;
    const int n = model.length();
    const int i = model.indexOf(p);
    const CodePoint here = i < n ? text[static_cast<std::size_t>(i)] : 0;

    const StringPosition end{n, static_cast<int>(model.bytes.size())};
    EXPECT_EQ(dynamic_cast<const CString*>(s.get())->checkedPosition(p), model.belongs(p) ? p : end);
    EXPECT_EQ(s->charAt(p), here);
    StringPosition next = p;
    EXPECT_EQ(s->nextChar(next), here);
    EXPECT_EQ(next, i < n ? model.at(i + 1) : p);
    // noPosition alone counts from index -1.
    const StringPosition stepped = p == noPosition ? model.counted(0)
                                   : i < n         ? model.counted(i + 1)
                                                   : StringPosition{n + 1, -1};
    EXPECT_EQ(s->getPosition(p, 1), stepped);
    EXPECT_EQ(s->getPosition(p, std::numeric_limits<int>::max()).byteOffset, -1);
    EXPECT_EQ(s->getPosition(p, std::numeric_limits<int>::min()), noPosition);
    if (s->canStepBackwards()) {
        StringPosition previous = p;
        EXPECT_EQ(s->previousChar(previous), i > 0 ? text[static_cast<std::size_t>(i - 1)] : 0u);
        if (i > 0) {
            EXPECT_EQ(previous.charIndex, i - 1);
            EXPECT_TRUE(model.belongs(previous)) << previous;
        }
    }

    // Slices and what is made of them hold what they claim.
    const std::u32string rest = text.substr(static_cast<std::size_t>(i));
    const String tail = s.slice(p, noPosition);
    EXPECT_EQ(toUtf8(tail), utf8Of(rest));
    EXPECT_EQ(tail->getLength(), test::decodedLength(tail.get()));
    EXPECT_EQ(tail->hashCode(), test::utf32(rest)->hashCode());
    EXPECT_EQ(toUtf8(toWCharString(tail)), utf8Of(rest));
    const String head = s.slice(startPosition, p);
    EXPECT_EQ(toUtf8(head), utf8Of(text.substr(0, static_cast<std::size_t>(i))));
    EXPECT_EQ(head->getLength(), i);

    // An edit with nothing inserted brings the bytes before and after the range together.
    const int count = static_cast<int>(random() % 5) - 1;
    const int removed = count == -1 ? n - i : std::min(count, n - i);
    const bool inserts = random() % 2 == 0;
    const P<IString> edited = s->replaceRange(p, count, inserts ? L"Z" : L"");
    EXPECT_EQ(toUtf8(edited.get()),
              utf8Of(text.substr(0, static_cast<std::size_t>(i)) + (inserts ? U"Z" : U"") +
                     text.substr(static_cast<std::size_t>(i + removed))))
        << "count " << count;
    EXPECT_EQ(edited->getLength(), test::decodedLength(edited.get())) << "count " << count;
    EXPECT_TRUE(test::hasTerminator(edited.get()));

    // Searches, comparisons and tokens from the position.
    const std::size_t a = rest.find(U'a');
    const StringPosition found = s->find('a', p);
    EXPECT_EQ(found.charIndex, a == std::u32string::npos ? -1 : i + static_cast<int>(a));
    if (found.charIndex >= 0) {
        EXPECT_TRUE(model.belongs(found)) << found;
    }
    const std::size_t lastA =
        text.substr(0, static_cast<std::size_t>(model.belongs(p) ? i + 1 : n)).rfind(U'a');
    const StringPosition foundLast = s->findLast('a', p);
    EXPECT_EQ(foundLast.charIndex, lastA == std::u32string::npos ? -1 : static_cast<int>(lastA));
    if (foundLast.charIndex >= 0) {
        EXPECT_TRUE(model.belongs(foundLast)) << foundLast;
    }
    const String restText = test::utf32(rest);
    EXPECT_EQ(s->compare(restText.get(), p, -1), 0);
    EXPECT_TRUE(s->startsWith(restText.get(), p));
    EXPECT_EQ(s->compare(L"\U0010FFFF", p, -1), -1);

    // A negative index ends a walk of tokens; any other position that does not belong is the end.
    StringPosition pos = p;
    const std::size_t comma = rest.find(U',');
    const P<IString> token = s->nextToken(pos, L",");
    if (p.charIndex < 0) {
        EXPECT_FALSE(token);
        EXPECT_EQ(pos, noPosition);
        return;
    }
    ASSERT_TRUE(token);
    EXPECT_EQ(toUtf8(token.get()), utf8Of(rest.substr(0, comma)));
    EXPECT_EQ(pos,
              comma == std::u32string::npos ? noPosition : model.counted(i + static_cast<int>(comma) + 1));
}

const wchar_t* wide(const std::u16string& units) {
    return reinterpret_cast<const wchar_t*>(units.c_str());
}

/// The text with every non-overlapping occurrence of from, left to right, replaced.
std::u32string replacedIn(std::u32string text, std::u32string_view from, std::u32string_view to) {
    for (std::size_t at = text.find(from); at != std::u32string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

int occurrencesIn(std::u32string_view text, std::u32string_view needle) {
    int count = 0;
    for (std::size_t at = text.find(needle); at != std::u32string::npos;
         at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

/// Text searches from a position and the operations over the whole string, held against the model.
void checkTextOperations(const String& s, const Model& model, std::mt19937& random) {
    static const char32_t pieces[] = {U'a', U',', U'\u00E9', U'\U0001F600'};
    std::u32string needle;
    for (int k = 1 + static_cast<int>(random() % 2); k > 0; --k)
        needle.push_back(pieces[random() % std::size(pieces)]);
    SCOPED_TRACE("needle \"" + utf8Of(needle) + "\"");
    const std::u16string units = utf16Units(needle);
    const auto& text = model.text;

    for (const StringPosition p : candidates(model, random)) {
        SCOPED_TRACE(testing::Message() << "position " << p);
        const int i = model.indexOf(p);
        const std::size_t first =
            p.charIndex < 0 ? std::u32string::npos : text.find(needle, static_cast<std::size_t>(i));
        const StringPosition found = s->find(wide(units), p);
        EXPECT_EQ(found.charIndex, first == std::u32string::npos ? -1 : static_cast<int>(first));
        const std::size_t bound = model.belongs(p) ? static_cast<std::size_t>(i) : std::u32string::npos;
        const std::size_t last = text.rfind(needle, bound);
        const StringPosition foundLast = s->findLast(wide(units), p);
        EXPECT_EQ(foundLast.charIndex, last == std::u32string::npos ? -1 : static_cast<int>(last));
        for (const StringPosition q : {found, foundLast}) {
            if (q.charIndex >= 0) {
                EXPECT_TRUE(model.belongs(q)) << q;
            }
        }
        WCharArrayArg set{L",b", 2};
        const std::size_t any =
            p.charIndex < 0 ? std::u32string::npos : text.find_first_of(U",b", static_cast<std::size_t>(i));
        EXPECT_EQ(s->findAny(set, p, nullptr).charIndex,
                  any == std::u32string::npos ? -1 : static_cast<int>(any));
        const std::size_t lastAny = text.find_last_of(U",b", bound);
        EXPECT_EQ(s->findLastAny(set, p, nullptr).charIndex,
                  lastAny == std::u32string::npos ? -1 : static_cast<int>(lastAny));
    }

    EXPECT_EQ(s->count(wide(units)), occurrencesIn(text, needle));
    const P<IString> replaced = s->replace(wide(units), L"<>");
    EXPECT_EQ(toUtf8(replaced.get()), utf8Of(replacedIn(text, needle, U"<>")));
    EXPECT_EQ(replaced->getLength(), test::decodedLength(replaced.get()));
    const std::size_t kept = text.find_first_not_of(U',');
    const std::size_t keptLast = text.find_last_not_of(U',');
    const std::u32string trimmed =
        kept == std::u32string::npos ? U"" : text.substr(kept, keptLast - kept + 1);
    EXPECT_EQ(toUtf8(s->trim(',').get()), utf8Of(trimmed));
    EXPECT_EQ(toUtf8(s->trimEnd(',').get()),
              utf8Of(keptLast == std::u32string::npos ? U"" : text.substr(0, keptLast + 1)));
    std::vector<std::string> tokens;
    StringPosition pos = startPosition;
    while (const P<IString> token = s->nextToken(pos, L",")) {
        EXPECT_EQ(token->getLength(), test::decodedLength(token.get()));
        tokens.push_back(toUtf8(token.get()));
    }
    std::vector<std::string> expected;
    for (std::size_t from = 0;;) {
        const std::size_t comma = text.find(U',', from);
        expected.push_back(
            utf8Of(text.substr(from, comma == std::u32string::npos ? std::u32string::npos : comma - from)));
        if (comma == std::u32string::npos) break;
        from = comma + 1;
    }
    EXPECT_EQ(tokens, expected);
}

TEST(StringPositionsRandom, OnlyPositionsOfTheStringAreTakenAndNothingIsReadOutside) {
    for (int k = 0; k < caseCount; ++k) {
        const std::uint32_t seed = baseSeed + static_cast<std::uint32_t>(k);
        std::mt19937 random(seed);
        const std::uint32_t id = allEncodings[random() % allEncodings.size()];
        const Model whole = randomModel(id, random);
        const auto guard = random() % 2 ? test::GuardedString::guardAfter : test::GuardedString::guardBefore;
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << encodingName(id) << " text \""
                                        << utf8Of(whole.text) << "\" of " << whole.bytes.size() << " bytes");
        const test::GuardedString guarded(stringOf(whole), guard);
        ASSERT_EQ(guarded->getLength(), whole.length());

        // The whole string, then a slice of it, which reads the whole one's bytes.
        const int from = static_cast<int>(random() % (whole.length() + 1));
        const int to = from + static_cast<int>(random() % (whole.length() - from + 1));
        const Model part = whole.slice(from, to);
        const String slice = guarded.get().slice(whole.at(from), whole.at(to));
        for (const auto& [s, model] : {std::pair<const String&, const Model&>{guarded.get(), whole},
                                       std::pair<const String&, const Model&>{slice, part}}) {
            SCOPED_TRACE(&model == &whole ? "whole" : "slice");
            ASSERT_EQ(s->getLength(), model.length());
            for (const StringPosition p : candidates(model, random)) checkAt(s, model, p, random);
            checkTextOperations(s, model, random);
        }
        if (HasFatalFailure() || HasFailure()) return;  // one failing seed is enough to see
    }
}

}  // namespace
}  // namespace vora
