/*
 * Turns JSON text into a tree of variants by recursive descent over a peekable stream of wide
 * characters. parseFile and parseStream both end in parse, which finds the root object or array;
 * below it, parseValue looks at the next character and hands over to the method for that kind, and
 * parseObject and parseArray call back into it for their contents. The methods share the input
 * position, the nesting depth and two scratch buffers, so one parser handles one text at a time.
 * Beyond plain JSON it takes spellings of infinity and NaN, and decimal commas inside objects.
 */
#include "vora/stores/CJsonParser.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cwctype>
#include <limits>
#include <span>
#include <string>

#include "jsonEscapes.h"
#include "vora/core/errors.h"
#include "vora/streams/CMemoryIOStream.h"
#include "vora/streams/CPeekableInStream.h"
#include "vora/streams/CStringInStream.h"
#include "vora/streams/CTextFileReader.h"
#include "vora/streams/IStreamManager.h"
#include "vora/text/CStringFormat.h"
#include "vora/text/stringConv.h"
#include "vora/values/CVariant.h"
#include "vora/values/CVariantArray.h"
#include "vora/values/CVariantMap.h"

namespace vora {

namespace {

constexpr int copyBufferSize = 16384;

/// Whether the bytes are well-formed UTF-8: no overlong form, no surrogate, nothing past U+10FFFF.
bool isValidUtf8(const unsigned char* bytes, int length) {
    for (int k = 0; k < length;) {
        const unsigned char lead = bytes[k];
        if (lead < 0x80) {
            ++k;
            continue;
        }
        int trail = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            trail = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trail = 2;
            // E0 followed by less than A0 would be an overlong form, and ED followed by more than
            // 9F would be a surrogate.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trail = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            // A stray trailing byte (80 to BF), the always overlong C0 and C1, and F5 and above
            // cannot lead.
            return false;
        }
        // A sequence cut off at the end fails here, before bytes past the end are read: with E2 as
        // the second-last byte, length - k is 2 and trail is 2.
        if (length - k <= trail) return false;
        // Only the first trailing byte has a narrower range.
        if (bytes[k + 1] < low || bytes[k + 1] > high) return false;
        for (int t = 2; t <= trail; ++t)
            if (bytes[k + t] < 0x80 || bytes[k + t] > 0xBF) return false;
        k += trail + 1;
    }
    return true;
}

// Returns 0 to 15, or -1 for a character that is no hex digit, which readString tests for.
int hexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    return -1;
}

// The powers of ten that a double holds exactly.
constexpr double exactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

/// Beyond this an exponent only decides between infinity and zero, so its later digits are read
/// but not counted: a text needs that many digits before it could matter.
constexpr std::int64_t exponentCeiling = 1'000'000'000'000'000;

/// The double nearest to the decimal number digits x 10^exponent, where digits holds at least one
/// digit and no leading or trailing zero.
double nearestDouble(std::string_view digits, std::int64_t exponent) {
    const auto count = static_cast<std::int64_t>(digits.size());
    // The number lies in [10^(magnitude-1), 10^magnitude).
    const std::int64_t magnitude = count + exponent;
    // The largest finite double is about 1.8e308 and the smallest above zero about 4.9e-324, so
    // both cuts lie outside that range. Closer cases are left to from_chars.
    if (magnitude > 310) return std::numeric_limits<double>::infinity();
    if (magnitude < -330) return 0.0;
    // Fifteen digits stay below 2^53, so the mantissa is exact. For 1200.5, digits 12005 with
    // exponent -1 give 12005 / 10.
    if (count <= 15 && exponent >= -22 && exponent <= 22) {
        // Both operands are exact, so the one rounding of the product or quotient is correct.
        double mantissa = 0;
        for (char c : digits) mantissa = mantissa * 10 + (c - '0');
        return exponent >= 0 ? mantissa * exactPowersOfTen[exponent] : mantissa / exactPowersOfTen[-exponent];
    }
    std::string text(digits);
    text += 'e';
    text += std::to_string(exponent);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars leaves value untouched for numbers too large and too small alike; the magnitude
    // tells which it was.
    if (error == std::errc::result_out_of_range)
        return magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return value;
}

}  // namespace

// Returns null for empty text. Otherwise skips everything before the first brace or bracket, and
// returns once that object or array closes, without looking at what follows.
P<IVariant> CJsonParser::parse(const String& text) {
    if (text->isEmpty()) return nullptr;
    // Named so that the characters behind the bare pointer given to the stream stay alive until
    // parsing returns.
    const String wide = toWCharString(text);
    setInput(newObject<CPeekableInStream>(
        newObject<CStringInStream>(static_cast<const wchar_t*>(wide->getData()))));
    // An earlier parse that threw left its levels counted, since the matching decrements were
    // never reached.
    depth_ = 0;
    while (hasMoreChars()) {
        const wchar_t* run = buffered();
        const int count = bufferedCount();
        const int skip = static_cast<int>(
            std::find_if(run, run + count, [](wchar_t c) { return c == L'{' || c == L'['; }) - run);
        skipBuffered(skip);
        if (skip < count) break;
    }
    return peekChar() == L'{' ? parseObject() : parseArray();
}

P<IVariant> CJsonParser::parseFile(IURI* uri) {
    const P<IInStream> in = IStreamManager::get()->openInStream(uri, IStreamFactory::shareReadWrite);
    return parseStream(in.get());
}

// Gathers the stream in memory first, because the encoding is chosen from all the bytes: without a
// byte order mark, a single stray E9 in otherwise ASCII text selects the code page instead of
// UTF-8.
P<IVariant> CJsonParser::parseStream(IInStream* in) {
    const P<CMemoryIOStream> whole = newObject<CMemoryIOStream>();
    whole->copyFrom(in, nullptr, copyBufferSize, nullptr);
    const P<IMemoryBlock> block = whole->getMemoryBlock();
    const auto* bytes = static_cast<const unsigned char*>(block->getData());
    const int size = block->getSize();
    const auto leading =
        std::span(bytes, static_cast<std::size_t>(std::min(size, CTextFileReader::longestMark)));
    const bool utf8 = CTextFileReader::detectByteOrderMark(leading).kind == CTextFileReader::MarkKind::none &&
                      isValidUtf8(bytes, size);
    whole->seek(0);
    const P<CTextFileReader> reader = newObject<CTextFileReader>(
        whole, utf8 ? CTextFileReader::encodingUTF8 : CTextFileReader::encodingCodePage);
    return parse(reader->getText());
}

// Counts one more open object or array. parseObject and parseArray call this first and undo it on
// normal return, which bounds the recursion however deeply the text nests.
void CJsonParser::enter() {
    if (++depth_ > maxDepth) throw CJsonParserError("nesting deeper than 512 levels");
}

// Chooses by the first character after blanks and leaves it unread for the chosen method. inObject
// matters to parseNumber only, where it allows a decimal comma.
P<IVariant> CJsonParser::parseValue(bool inObject) {
    skipBlanks();
    switch (peekChar()) {
        case L'"':
            return parseString();
        case L'-':
        case L'0':
        case L'1':
        case L'2':
        case L'3':
        case L'4':
        case L'5':
        case L'6':
        case L'7':
        case L'8':
        case L'9':
            return parseNumber(inObject);
        case L'i':
        case L'I':
            return parseNonFinite(false, false);
        case L't':
        case L'T':
        case L'f':
        case L'F':
            return parseBoolean();
        case L'n':
        case L'N': {
            const wchar_t second = peekSecondChar();
            return second == L'a' || second == L'A' ? parseNonFinite(false, false) : parseNull();
        }
        case L'[':
            return parseArray();
        case L'{':
            return parseObject();
        default:
            throw CJsonParserError("unknown object for parse value");
    }
}

P<IVariant> CJsonParser::parseObject() {
    enter();
    skipBlanks();
    expectChar(L'{');
    const P<CVariantMap> map = newObject<CVariantMap>();
    skipBlanks();
    if (peekChar() == L'}') {
        advance(1);
    } else {
        for (;;) {
            skipBlanks();
            // After a comma another key must follow, so a comma before the closing brace is an
            // error.
            const String key = readString();
            skipBlanks();
            expectChar(L':');
            skipBlanks();
            // Passing true allows a decimal comma: a key begins with a quote, so a digit right
            // after a comma cannot start the next member.
            const P<IVariant> value = parseValue(true);
            map->set(key, value.get());
            skipBlanks();
            if (peekChar() != L',') break;
            advance(1);
        }
        skipBlanks();
        expectChar(L'}');
    }
    --depth_;
    return map;
}

P<IVariant> CJsonParser::parseArray() {
    enter();
    skipBlanks();
    expectChar(L'[');
    skipBlanks();
    const P<CVariantArray> list = newObject<CVariantArray>();
    if (peekChar() == L']') {
        advance(1);
    } else {
        list->add(parseValue().get());
        skipBlanks();
        while (peekChar() == L',') {
            advance(1);
            list->add(parseValue().get());
            skipBlanks();
        }
        expectChar(L']');
    }
    --depth_;
    return list;
}

P<IVariant> CJsonParser::parseString() {
    return newObject<CVariantString>(readString());
}

// Reads a quoted string, for keys and values alike, through the shared text_. At the top of each
// round the next character is never the closing quote, because that is tested before the loop and
// at the end of each round; a quote taken in by an escape therefore cannot end the string.
String CJsonParser::readString() {
    skipBlanks();
    expectChar(L'"');
    if (peekChar() == L'"') {
        advance(1);
        return String();
    }
    text_.clear();
    for (;;) {
        wchar_t c = 0;
        if (readChars(&c, 1) == 0) throw CJsonParserError("unexspected end of stream");
        if (c != L'\\') {
            text_ += c;
            // The rest of the run up to the next quote or backslash in one step.
            for (bool more = true; more && hasMoreChars();) {
                const wchar_t* run = buffered();
                const int count = bufferedCount();
                const int plain = static_cast<int>(
                    std::find_if(run, run + count, [](wchar_t u) { return u == L'"' || u == L'\\'; }) - run);
                text_.append(run, static_cast<std::size_t>(plain));
                skipBuffered(plain);
                // A run that is plain to its end may continue in the next buffer; otherwise a
                // quote or backslash comes next and the outer loop takes over.
                more = plain == count;
            }
        } else {
            if (readChars(&c, 1) == 0) throw CJsonParserError("unexspected end of stream");
            switch (c) {
                case L'u':
                case L'U': {
                    wchar_t hex[4];
                    if (readChars(hex, 4) < 4)
                        throw CJsonParserError("stream size to small for reading unicode char");
                    int unit = 0;
                    for (wchar_t h : hex) {
                        const int value = hexValue(h);
                        if (value < 0) throw CJsonParserError("could not parse unicode escaped string");
                        // For 0041 unit goes 0, 0, 4, 65.
                        unit = unit * 16 + value;
                    }
                    // A surrogate pair written as two escapes meets again here as one character.
                    text_ += static_cast<wchar_t>(unit);
                    break;
                }
                default: {
                    if (const wchar_t unescaped = json::unescapedLetter(c)) {
                        text_ += unescaped;
                        break;
                    }
                    CStringFormat message(L"unknown char in excaped string: %s");
                    message << stringFromWChar(&c, 1);
                    throw CJsonParserError(message.toString());
                }
            }
        }
        if (peekChar() == L'"') {
            advance(1);
            return stringFromWChar(text_.data(), static_cast<int>(text_.size()));
        }
    }
}

// Yields a CVariantInt64 when the value is whole, fits and has an exponent from -1 to 1, otherwise
// a CVariantDouble: 5, 5.0 and 1e1 are integers, 1e2 is a double. Infinity and NaN go to
// parseNonFinite.
P<IVariant> CJsonParser::parseNumber(bool inObject) {
    const bool negative = peekChar() == L'-';
    if (negative) advance(1);
    if (hasMoreChars() &&
        (buffered()[0] == L'i' || buffered()[0] == L'I' || buffered()[0] == L'n' || buffered()[0] == L'N'))
        return parseNonFinite(negative, false);
    // The digits of the integer part and the fraction, in digits_; they say everything but the
    // exponent.
    digits_.clear();
    const auto takeDigits = [this] {
        while (hasMoreChars()) {
            const wchar_t* run = buffered();
            const int count = bufferedCount();
            int k = 0;
            for (; k < count && run[k] >= L'0' && run[k] <= L'9'; ++k) digits_ += static_cast<char>(run[k]);
            skipBuffered(k);
            if (k < count) return;
        }
    };
    // A leading zero ends the integer part, so 012 reads as 0 and then an unexpected 1.
    if (isZeroDigit())
        advance(1);
    else if (isNonZeroDigit())
        takeDigits();
    // Marks where the fraction starts in digits_. A leading zero was not stored, so 0.05 gives
    // digits 05 with integerLength 0.
    const std::size_t integerLength = digits_.size();
    const wchar_t mark = peekChar();
    // Within an object 1,5 reads as 1.5, but a comma followed by anything except a digit ends the
    // value.
    const bool decimalComma =
        inObject && mark == L',' && peekSecondChar() >= L'0' && peekSecondChar() <= L'9';
    if (mark == L'.' || decimalComma) {
        advance(1);
        takeDigits();
        if (mark == L'.' && hasMoreChars() && buffered()[0] == L'#') return parseNonFinite(negative, true);
    }
    const bool fractionIsZero = std::all_of(digits_.begin() + static_cast<std::ptrdiff_t>(integerLength),
                                            digits_.end(), [](char c) { return c == '0'; });

    std::int64_t exponent = 0;
    const wchar_t e = peekChar();
    if (e == L'e' || e == L'E') {
        advance(1);
        const bool exponentNegative = peekChar() == L'-';
        if (exponentNegative) advance(1);
        if (peekChar() == L'+') advance(1);
        // The ceiling prevents overflow: from below 10^15, one more digit stays under 10^16.
        // Further digits are still consumed.
        for (; isDigit(); advance(1))
            if (exponent < exponentCeiling) exponent = exponent * 10 + digitValue(buffered()[0], true);
        if (exponentNegative) exponent = -exponent;
    }

    // Whole values written with an exponent of at most one either way are integers, as long as
    // they fit.
    if (fractionIsZero && exponent > -2 && exponent < 2) {
        // An exponent of -1 drops the last digit of the integer part, which must be 0.
        std::size_t used = integerLength;
        // 120e-1 is whole and uses 12; 125e-1 is not and becomes the double 12.5. used is 0 for
        // the number 0, whose zero was not stored.
        const bool whole = exponent != -1 || used == 0 || digits_[used - 1] == '0';
        if (exponent == -1 && used > 0) --used;
        constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
        std::uint64_t magnitude = 0;
        bool fits = true;
        for (std::size_t k = 0; k < used && fits; ++k) {
            const auto digit = static_cast<std::uint64_t>(digits_[k] - '0');
            // Tested before the step, since unsigned arithmetic would wrap unnoticed. magnitude
            // means nothing once fits is false.
            fits = magnitude <= (top - digit) / 10;
            magnitude = magnitude * 10 + digit;
        }
        if (exponent == 1) {
            fits = fits && magnitude <= top / 10;
            magnitude *= 10;
        }
        // The negative range reaches one further: -9223372036854775808 is still an integer, while
        // the same number without the sign becomes a double. Negation is done unsigned, because
        // that value has no positive int64 counterpart.
        const std::uint64_t limit = std::uint64_t{1} << 63;
        if (fits && whole && (negative ? magnitude <= limit : magnitude < limit))
            return newObject<CVariantInt64>(
                static_cast<std::int64_t>(negative ? std::uint64_t{0} - magnitude : magnitude));
    }

    // Zeros are trimmed at both ends, as nearestDouble requires; with nothing but zeros, value
    // stays 0 and the call is skipped.
    const std::size_t first = digits_.find_first_not_of('0');
    double value = 0;
    if (first != std::string::npos) {
        const std::size_t last = digits_.find_last_not_of('0');
        // Dropping the trailing zeros moves the decimal point by as many places.
        const auto scale = static_cast<std::int64_t>(integerLength) - static_cast<std::int64_t>(last + 1);
        // For 1200.50 the digits are 120050, integerLength is 4 and last is 4, so scale is -1 and
        // 12005 x 10^-1 results.
        value = nearestDouble(std::string_view(digits_).substr(first, last - first + 1), exponent + scale);
    }
    return newObject<CVariantDouble>(negative ? -value : value);
}

// Reads a run of letters in either case. ind, qnan and snan count only after a hash, as in
// 1.#QNAN; a minus sign has already been consumed and arrives as negative.
P<IVariant> CJsonParser::parseNonFinite(bool negative, bool afterHash) {
    if (afterHash) advance(1);
    std::wstring word;
    while (hasMoreChars() && std::iswalpha(buffered()[0])) {
        word += static_cast<wchar_t>(std::towlower(buffered()[0]));
        advance(1);
    }
    double value;
    if (word == L"inf" || word == L"infinity") {
        value = std::numeric_limits<double>::infinity();
    } else if (word == L"nan" || (afterHash && (word == L"ind" || word == L"qnan" || word == L"snan"))) {
        value = std::numeric_limits<double>::quiet_NaN();
    } else {
        throw CJsonParserError("unknown object for parse value");
    }
    return newObject<CVariantDouble>(negative ? -value : value);
}

P<IVariant> CJsonParser::parseBoolean() {
    peekChar();
    wchar_t word[4];
    if (readChars(word, 4) < 4) throw CEndOfStreamError();
    if (std::equal(word, word + 4, L"true")) return newObject<CVariantBoolean>(true);
    // word holds just four letters, enough for all of true, so the last letter of false is tested
    // on its own.
    if (std::equal(word, word + 4, L"fals") && hasMoreChars() && buffered()[0] == L'e') {
        advance(1);
        return newObject<CVariantBoolean>(false);
    }
    throw CJsonParserError("could not parse boolean value");
}

P<IVariant> CJsonParser::parseNull() {
    // Failures leave as CJsonParserError, like those of the other value methods, with the
    // description kept.
    try {
        for (wchar_t c : {L'n', L'u', L'l', L'l'}) expectCharIgnoreCase(c);
    } catch (const CParseError& error) {
        throw CJsonParserError(error.getDescription());
    }
    return newObject<CVariantNull>();
}

}  // namespace vora
