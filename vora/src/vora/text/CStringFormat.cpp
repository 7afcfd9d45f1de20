/*
 * Builds text from a printf-style format whose arguments are pushed in one at a time. The
 * constructor copies literal text up to the first field and parses that field; each pushed
 * argument is checked against the open field, written to the output buffer and followed by a move
 * to the next field. The parsed flags, width, precision and type are shared between parser and
 * writers and are cleared before each new field. Width and precision given as * take integer
 * arguments of their own before the value. The result can be read only when no field is open.
 */
#include "vora/text/CStringFormat.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>

#include "vora/core/errors.h"
#include "vora/text/CCharCursor.h"
#include "vora/text/CharEncodings.h"
#include "vora/text/StringClasses.h"
#include "vora/text/stringConv.h"

namespace vora {

namespace {

constexpr const char* doIntName = "CStringFormat::doInt";
constexpr const char* doDoubleName = "CStringFormat::doDouble";
constexpr const char* doCharName = "CStringFormat::doChar";
constexpr const char* doStringName = "CStringFormat::doString";
constexpr const char* nextFieldName = "CStringFormat::goToNextFormatField";

// The problem texts end in an opening quote; fail adds the format string and the closing quote.
constexpr const wchar_t* argumentMismatch = L"argument does not match the field's format specification for '";
constexpr const wchar_t* widthExpected = L"expected integer value (field width) in '";
constexpr const wchar_t* precisionExpected = L"expected integer value (field precision) in '";
constexpr const wchar_t* tooManyFlags = L"too many field flags specified in '";
constexpr const wchar_t* invalidFormat = L"invalid format string in '";

constexpr int maxFlags = 5;
constexpr int defaultPrecision = 6;
constexpr CodePoint maxCodePoint = 0x10FFFF;
constexpr CodePoint maxAsciiCode = 127;
constexpr std::int64_t largestDecimalExponent = 308;
/// Room around the digits of a double: sign, point, exponent, and the digits before the point of
/// the largest double written in full.
constexpr std::size_t doubleMargin = largestDecimalExponent + 32;

/// Appends a code point as UTF-16; one that UTF-16 cannot hold is dropped, as in transcoding.
void appendCodePoint(std::wstring& out, CodePoint c) {
    // Two units are the most that one code point needs in UTF-16.
    wchar_t units[2];
    // The encoder returns a byte position: 2 for 'A', which appends one unit, and 4 for a
    // character outside the BMP, which appends two. A dropped code point leaves 0 and appends
    // nothing.
    const int end = CUTF16CharEncoding::get()->encodeChar(c, units, sizeof units, 0);
    out.append(units, static_cast<std::size_t>(end) / sizeof(wchar_t));
}

/// Appends the first maxCount code points of text, all of them for -1.
void appendText(std::wstring& out, const IString& text, int maxCount) {
    CCharCursor cursor(text);
    // The count starts at 0 and only rises, so it never meets -1 and the cursor alone ends the
    // loop.
    for (int count = 0; count != maxCount && cursor.next(); ++count) appendCodePoint(out, cursor.current());
}

/// The flag characters, in the order of flagMembers in readField.
constexpr std::string_view flagLetters = "0-#+ ";

bool isOneOf(CodePoint c, std::string_view letters) {
    // The limit of 0x80 comes before the cast because narrowing could turn another character into
    // a listed one: U+0130 would become 0x30, which is '0'.
    return c != 0 && c < 0x80 && letters.find(static_cast<char>(c)) != std::string_view::npos;
}

bool isDigit(CodePoint c) {
    return c >= '0' && c <= '9';
}

}  // namespace

CStringFormat::CStringFormat(const String& format) : format_(format) {
    // Parsing starts at once, so an invalid first field throws from the constructor, and a format
    // without fields is complete before any argument comes.
    goToNextFormatField();
}

CStringFormat& CStringFormat::operator<<(const String& string) {
    doString(string);
    return *this;
}

CStringFormat& CStringFormat::operator<<(int value) {
    doInt(value, true);
    return *this;
}

CStringFormat& CStringFormat::operator<<(double value) {
    doDouble(value);
    return *this;
}

String CStringFormat::toString() const {
    // A field stays open until its value has been written, so asking for the text of "%d" before
    // pushing a number throws. The buffer is not cleared, so the text can be read repeatedly.
    if (type_ != FieldType::none || widthFromArgument_ || precisionFromArgument_)
        throw CInvalidObjectStateError("CStringFormat: not all parameters have been pushed in yet.", nullptr,
                                       nullptr);
    return stringFromWChar(output_.data(), static_cast<int>(output_.size()));
}

// Never returns. Callers rely on this and carry on after the call as if the condition had been
// ruled out.
void CStringFormat::fail(const char* method, const wchar_t* problem) const {
    std::wstring text(problem);
    appendText(text, *format_, -1);
    text += L'\'';
    throw CInvalidArgError(stringFromWChar(text.data(), static_cast<int>(text.size())), String(method),
                           nullptr, nullptr);
}

// Reading the format.

CodePoint CStringFormat::peek() const {
    // Past the last character this gives 0, which is no flag, digit or conversion letter, so the
    // parser needs no separate end test for each look ahead.
    return format_->charAt(position_);
}

CodePoint CStringFormat::next() {
    return format_->nextChar(position_);
}

void CStringFormat::resetField() {
    type_ = FieldType::none;
    conversion_ = 0;
    widthFromArgument_ = precisionFromArgument_ = false;
    // The value -1 means not given, which differs from 0: a precision of 0 is a real request.
    width_ = precision_ = -1;
    zeroFlag_ = minusFlag_ = hashFlag_ = plusFlag_ = spaceFlag_ = false;
}

void CStringFormat::goToNextFormatField() {
    if (complete_) return;
    resetField();
    const int length = format_->getLength();
    for (;;) {
        // At the end the field state is still the cleared one, so a surplus argument finds no type
        // to match and is refused.
        if (position_.charIndex >= length) {
            complete_ = true;
            return;
        }
        const CodePoint c = next();
        if (c != '%') {
            appendCodePoint(output_, c);
        } else if (position_.charIndex < length && peek() == '%') {
            // The second '%' is consumed and one '%' is written, so "100%%" gives "100%".
            next();
            output_ += L'%';
        } else {
            break;
        }
    }
    // A bad field leaves no field open: later arguments do not match, and the text so far stays.
    try {
        // The position is now just after the '%'. A '%' that ends the format also gets here and is
        // refused for its missing conversion letter.
        readField();
    } catch (...) {
        resetField();
        throw;
    }
}

void CStringFormat::readField() {
    bool CStringFormat::*const flagMembers[] = {&CStringFormat::zeroFlag_, &CStringFormat::minusFlag_,
                                                &CStringFormat::hashFlag_, &CStringFormat::plusFlag_,
                                                &CStringFormat::spaceFlag_};
    // The flags may come in any order and may repeat. A leading 0 is taken here, before the width
    // is read, so "%05d" has the zero flag and width 5.
    for (int flags = 0; isOneOf(peek(), flagLetters); ++flags) {
        // Five flag characters are accepted, repeats included; the sixth is refused.
        if (flags == maxFlags) fail(nextFieldName, tooManyFlags);
        // A letter's index in flagLetters selects the member at the same index, so the two lists
        // must keep the same order.
        this->*flagMembers[flagLetters.find(static_cast<char>(next()))] = true;
    }
    if (peek() == '*') {
        next();
        widthFromArgument_ = true;
    } else if (isDigit(peek())) {
        width_ = readNumber();
    }
    if (peek() == '.') {
        next();
        if (peek() == '*') {
            next();
            precisionFromArgument_ = true;
        } else {
            // A point with no digits after it leaves 0, so "%.f" asks for precision 0 and not for
            // the default of 6.
            precision_ = readNumber();
        }
    }
    // One length modifier, which changes nothing: every argument arrives with its own width.
    const CodePoint modifier = peek();
    if (isOneOf(modifier, "hl")) {
        next();
        // Takes the second letter of "hh" or "ll"; a mixed pair such as "hl" leaves the 'l' to be
        // refused as a conversion.
        if (peek() == modifier) next();
    } else if (isOneOf(modifier, "Lzjt")) {
        next();
    } else if (modifier == 'I') {
        next();
        // The digits must follow in this order, and a plain 'I' is no modifier.
        if (next() != '6' || next() != '4') fail(nextFieldName, invalidFormat);
    }
    const CodePoint conversion = position_.charIndex < format_->getLength() ? next() : 0;
    if (isOneOf(conversion, "diouxX"))
        type_ = FieldType::integer;
    else if (isOneOf(conversion, "eEfgG"))
        type_ = FieldType::floating;
    else if (isOneOf(conversion, "cC"))
        type_ = FieldType::character;
    else if (isOneOf(conversion, "sS"))
        type_ = FieldType::string;
    else
        fail(nextFieldName, invalidFormat);
    // The type decides which arguments fit, while the letter is kept for the writers, which need
    // it for base, style and letter case.
    conversion_ = static_cast<char>(conversion);
}

/// Decimal digits as an int; more than an int holds is an invalid format, not a huge field.
int CStringFormat::readNumber() {
    int value = 0;
    while (isDigit(peek())) {
        const int digit = static_cast<int>(next() - '0');
        // Tests before multiplying, so the sum cannot overflow. With value 214748364 a digit 7
        // passes and gives INT_MAX; a digit 8 lowers the limit to 214748363 and fails.
        if (value > (INT_MAX - digit) / 10) fail(nextFieldName, invalidFormat);
        value = value * 10 + digit;
    }
    return value;
}

// Taking arguments.

void CStringFormat::doInt(std::int64_t value, bool isSigned) {
    // An integer is the most widely accepted argument: it can fill a waiting * as well as an
    // integer, floating or character field.
    pushInteger(value, isSigned, doIntName);
}

void CStringFormat::doDouble(double value) {
    // A double fits only a floating field. The check comes before any output, so a refused
    // argument leaves the field open for one that fits.
    expectValueField(FieldType::floating, doDoubleName);
    putDouble(value);
    goToNextFormatField();
}

void CStringFormat::doChar(CodePoint code) {
    // In an integer field or for a waiting * the character counts as its code, so 'A' in "%d"
    // prints 65.
    if (type_ == FieldType::integer || widthFromArgument_ || precisionFromArgument_) {
        pushInteger(code, true, doCharName);
        return;
    }
    // Codes beyond the Unicode range are refused here, before the writer sees them.
    if (type_ != FieldType::character || code > maxCodePoint) fail(doCharName, argumentMismatch);
    putCharacter(code);
    goToNextFormatField();
}

void CStringFormat::doString(const String& string) {
    expectValueField(FieldType::string, doStringName);
    putString(*string);
    goToNextFormatField();
}

void CStringFormat::expectValueField(FieldType type, const char* method) const {
    // Width is tested first because its argument comes first when both are given as *.
    if (widthFromArgument_) fail(method, widthExpected);
    if (precisionFromArgument_) fail(method, precisionExpected);
    if (type_ != type) fail(method, argumentMismatch);
}

void CStringFormat::pushInteger(std::int64_t value, bool isSigned, const char* method) {
    // An argument taken as width or precision leaves the field open for the next one. "%*.*d" with
    // 8, 3 and 42 sets width 8 and precision 3, then prints 42 as "042" after five blanks.
    if (takeStarArgument(value, isSigned, method)) return;
    // Holds the same 64 bits without a sign, so an unsigned value too large for int64 is read
    // correctly from here.
    const auto bits = static_cast<std::uint64_t>(value);
    switch (type_) {
        case FieldType::integer: {
            // Octal and hexadecimal show the bit pattern and so never count as negative.
            const bool negative =
                isSigned && value < 0 && conversion_ != 'o' && conversion_ != 'x' && conversion_ != 'X';
            // The magnitude in unsigned arithmetic, where the lowest 64-bit value has one too.
            putInteger(negative ? 0 - bits : bits, negative);
            break;
        }
        case FieldType::floating:
            // The two conversions differ once the top bit is set: the signed one gives a negative
            // number, the unsigned one a large positive number.
            putDouble(isSigned ? static_cast<double>(value) : static_cast<double>(bits));
            break;
        case FieldType::character: {
            // A negative code is taken as a signed 8-bit character, as printf's %c takes it.
            const std::uint64_t code = isSigned && value < 0 ? static_cast<unsigned char>(value) : bits;
            // Checked after the 8-bit conversion, so -1 becomes 255 and passes.
            if (code > maxCodePoint) fail(method, argumentMismatch);
            putCharacter(static_cast<CodePoint>(code));
            break;
        }
        default:
            fail(method, argumentMismatch);
    }
    goToNextFormatField();
}

/// A value for a waiting *, width first: a negative one gives 0, one beyond an int is refused.
bool CStringFormat::takeStarArgument(std::int64_t value, bool isSigned, const char* method) {
    // A reference, so that clearing it below clears whichever of the two flags is being served; if
    // neither waits it refers to a false flag.
    bool& waiting = widthFromArgument_ ? widthFromArgument_ : precisionFromArgument_;
    if (!waiting) return false;
    // The target has to be chosen while the flag is still set, because the choice reads the same
    // flag.
    int& target = widthFromArgument_ ? width_ : precision_;
    if (isSigned && value < 0) {
        target = 0;
    } else if (static_cast<std::uint64_t>(value) > INT_MAX) {
        fail(method, invalidFormat);
    } else {
        target = static_cast<int>(value);
    }
    waiting = false;
    return true;
}

// Writing fields.

void CStringFormat::putInteger(std::uint64_t magnitude, bool negative) {
    // The letters d, i and u all share base 10.
    const unsigned base = conversion_ == 'x' || conversion_ == 'X' ? 16 : conversion_ == 'o' ? 8 : 10;
    const char* const digitSet = conversion_ == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
    char digits[64];  // backwards
    int count = 0;
    // Zero produces no digits at all. The position count below then supplies a single 0, or
    // nothing when the precision is 0.
    for (std::uint64_t rest = magnitude; rest != 0; rest /= base) digits[count++] = digitSet[rest % base];

    // The # flag adds two characters for hexadecimal, one for octal and none for decimal.
    const int prefixLength = !hashFlag_ ? 0 : base == 16 ? 2 : base == 8 ? 1 : 0;
    std::int64_t positions =
        (precision_ < 0 ? std::max(count, 1) : std::max(precision_, count)) + prefixLength;
    std::int64_t leftBlanks = 0;
    std::int64_t rightBlanks = 0;
    // Under the 0 flag the field grows by extra digit positions and not by blanks, so the zeros
    // fall between prefix and digits. The - flag is tested first and therefore wins.
    if (positions < width_) {
        if (minusFlag_)
            rightBlanks = width_ - positions;
        else if (zeroFlag_)
            positions = width_;
        else
            leftBlanks = width_ - positions;
    }

    output_.append(static_cast<std::size_t>(leftBlanks), L' ');
    // Sign characters belong to decimal output only; + takes precedence over the space flag.
    if (base == 10) {
        if (negative)
            output_ += L'-';
        else if (plusFlag_)
            output_ += L'+';
        else if (spaceFlag_)
            output_ += L' ';
    }
    if (prefixLength > 0) output_ += L'0';
    // The conversion letter itself serves as the prefix, giving 0x or 0X.
    if (prefixLength > 1) output_ += static_cast<wchar_t>(conversion_);
    // For "%#06x" and 255 there are 6 positions, a prefix of 2 and 2 digits, so 2 zeros are
    // written and the result is 0x00ff.
    output_.append(static_cast<std::size_t>(positions - prefixLength - count), L'0');
    while (count > 0) output_ += static_cast<wchar_t>(digits[--count]);
    output_.append(static_cast<std::size_t>(rightBlanks), L' ');
}

// The digits come from std::to_chars, which writes as printf does in the "C" locale; the flags,
// the %g choice of style and the padding are applied here.
void CStringFormat::putDouble(double value) {
    const char style = static_cast<char>(conversion_ | 0x20);  // e, f or g
    const bool upperCase = conversion_ == 'E' || conversion_ == 'G';
    const bool finite = std::isfinite(value);
    const int precision = precision_ < 0 ? defaultPrecision : precision_;

    std::string body;
    if (!finite) {
        // The sign is left out here and taken from the value further down, as it is for finite
        // numbers.
        body = std::isnan(value) ? "nan" : "inf";
    } else {
        // Fixed style can write 309 digits before the point, so the buffer has to cover those as
        // well as the precision.
        const std::size_t needed = static_cast<std::size_t>(precision) + doubleMargin;
        // The buffer only grows and is kept for later fields.
        if (scratch_.size() < needed) scratch_.resize(needed);
        char* const first = scratch_.data();
        char* const last = first + scratch_.size();
        const double magnitude = std::fabs(value);
        char* end = nullptr;
        bool stripZeros = false;
        if (style == 'f') {
            end = std::to_chars(first, last, magnitude, std::chars_format::fixed, precision).ptr;
        } else if (style == 'e') {
            end = std::to_chars(first, last, magnitude, std::chars_format::scientific, precision).ptr;
        } else {
            // %g: the style e would have exponent X at P significant digits; f is used when P > X >= -4.
            const int significant = std::max(precision, 1);
            // A first conversion finds the exponent after rounding: 999999.9 at 6 digits gives
            // 1.00000e+06, exponent 6, so it stays in e style although its unrounded exponent is
            // 5.
            end = std::to_chars(first, last, magnitude, std::chars_format::scientific, significant - 1).ptr;
            int exponent = 0;
            const char* const e = std::find(first, end, 'e');
            // from_chars accepts a minus sign but no plus, so a plus is skipped.
            std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
            // For 1234.5 at 6 significant digits the exponent is 3, so fixed style gets 2 decimals
            // and writes 1234.50, which loses its last zero below.
            if (exponent >= -4 && exponent < significant)
                end = std::to_chars(first, last, magnitude, std::chars_format::fixed,
                                    significant - 1 - exponent)
                          .ptr;
            stripZeros = !hashFlag_;
        }
        body.assign(first, end);
        std::size_t mantissaEnd = std::min(body.find('e'), body.size());
        const std::size_t point = body.find('.');
        // Zeros are removed only behind a point, so 100 keeps its own.
        if (stripZeros && point < mantissaEnd) {
            std::size_t keep = mantissaEnd;
            while (body[keep - 1] == '0') --keep;
            // When no decimals remain the point goes too: 1.00000e+06 is cut to 1e+06, with the
            // exponent kept.
            if (keep == point + 1) --keep;
            body.erase(keep, mantissaEnd - keep);
        } else if (hashFlag_ && point >= mantissaEnd) {
            // The # flag demands a point even without decimals; it goes before an exponent, as in
            // 3.e+00.
            body.insert(mantissaEnd, 1, '.');
        }
    }
    if (upperCase)
        std::transform(body.begin(), body.end(), body.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });

    // signbit also sees the sign of negative zero, which a comparison with 0 would miss.
    const char sign = std::signbit(value) ? '-' : plusFlag_ ? '+' : spaceFlag_ ? ' ' : 0;
    const std::int64_t length = static_cast<std::int64_t>(body.size()) + (sign ? 1 : 0);
    const std::size_t padding = width_ > length ? static_cast<std::size_t>(width_ - length) : 0;
    // Infinity and NaN are padded with blanks, since zeros would read as digits.
    const bool zeroPadding = zeroFlag_ && !minusFlag_ && finite;
    // Blanks go before the sign and zeros after it: "%08.2f" with -3.5 gives -0003.50.
    if (!minusFlag_ && !zeroPadding) output_.append(padding, L' ');
    if (sign) output_ += static_cast<wchar_t>(sign);
    if (zeroPadding) output_.append(padding, L'0');
    for (const char c : body) output_ += static_cast<wchar_t>(c);
    if (minusFlag_) output_.append(padding, L' ');
}

/// The body padded to the width: with zeros under the 0 flag, after the body under the - flag.
template <class AppendBody>
void CStringFormat::putPadded(std::int64_t length, AppendBody appendBody) {
    // The caller states the length in code points, so a character that takes two UTF-16 units
    // still counts as one towards the width.
    const std::size_t padding = width_ > length ? static_cast<std::size_t>(width_ - length) : 0;
    const wchar_t fill = zeroFlag_ ? L'0' : L' ';
    if (!minusFlag_) output_.append(padding, fill);
    appendBody();
    if (minusFlag_) output_.append(padding, fill);
}

// A character field takes no precision.
// A code above 127 makes the field a string field of one character, so its precision can cut it
// and a 0 flag pads with zeros; below that the field prints as printf's %c does.
void CStringFormat::putCharacter(CodePoint code) {
    if (code > maxAsciiCode) {
        type_ = FieldType::string;
        // The array is local, so the string object is told to copy it; its count of 1 leaves out
        // the terminator.
        const std::uint32_t text[] = {code, 0};
        putString(*newObject<CUTF32String>(text, 1, CString::copyStorage));
        return;
    }
    putPadded(1, [&] { appendCodePoint(output_, code); });
}

void CStringFormat::putString(const IString& string) {
    const int length = string.getLength();
    // Only a precision shorter than the text cuts it, counted in code points: "%.3s" with "abcdef"
    // gives "abc".
    if (precision_ >= 0 && precision_ < length) {
        appendText(output_, string, precision_);
        return;
    }
    putPadded(length, [&] { appendText(output_, string, -1); });
}

}  // namespace vora
