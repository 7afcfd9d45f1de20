#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vora/core/CObject.h"
#include "vora/text/IString.h"
#include "vora/text/String.h"
#include "vora/text/StringPosition.h"

namespace vora {

/// Builds text from a printf-style format that is fed one argument at a time, usually as a local
/// object:
///
///     CStringFormat format(L"%s: %5.1f%%");
///     format << name << ratio;
///     const String text = format.toString();
///
/// A field is "%", up to five flags (0 - # + and blank), a width and a precision (digits, or * for
/// one more integer argument each, width first), one length modifier (h hh l ll L z j t I64; read
/// and ignored) and a conversion: d i o u x X for integers, e E f g G for doubles, c C for
/// characters, s S for strings. "%%" is a percent sign. Each argument is checked against its field
/// as it arrives: a field that does not take it, a bad field, or a width or precision beyond an
/// int is CInvalidArgError, and the text built so far stays.
///
/// Where this differs from printf, on purpose:
/// - For d, i and u the argument's own signedness decides, not the letter.
/// - An integer's width counts its digits and prefix but not its sign, and the 0 flag pads even with
///   a precision; "%#x" and "%#o" write their prefix for 0 too.
/// - A string cut by its precision gets no padding; the 0 flag pads strings and characters with
///   zeros, also after the text with the - flag.
/// - A character above U+007F is written as text; a code that is no code point is refused.
/// Doubles print as printf does in the "C" locale, whatever the process's locale: the decimal
/// separator is always a period.
///
/// A formatter belongs to the thread that uses it.
class CStringFormat : public CObject {
public:
    /// Reads the format up to its first field; a bad first field throws.
    explicit CStringFormat(const String& format);
    CStringFormat(const CStringFormat&) = delete;
    CStringFormat& operator=(const CStringFormat&) = delete;

    /// Also the value of a * (a negative one gives 0), a double field's value, and a character
    /// field's code.
    void doInt(std::int64_t value, bool isSigned);
    void doDouble(double value);
    /// Also an integer field's value or a * value.
    void doChar(CodePoint code);
    void doString(const String& string);

    CStringFormat& operator<<(const String& string);
    CStringFormat& operator<<(int value);
    /// Exists so that a double never reaches the int form by conversion.
    CStringFormat& operator<<(double value);

    /// The text; CInvalidObjectStateError while a field still waits for an argument.
    String toString() const override;

private:
    enum class FieldType { none, integer, floating, character, string };

    void goToNextFormatField();
    void readField();
    int readNumber();
    CodePoint peek() const;
    CodePoint next();
    void resetField();

    void pushInteger(std::int64_t value, bool isSigned, const char* method);
    bool takeStarArgument(std::int64_t value, bool isSigned, const char* method);
    void expectValueField(FieldType type, const char* method) const;
    void putInteger(std::uint64_t magnitude, bool negative);
    void putDouble(double value);
    void putCharacter(CodePoint code);
    void putString(const IString& string);
    template <class AppendBody>
    void putPadded(std::int64_t length, AppendBody appendBody);
    [[noreturn]] void fail(const char* method, const wchar_t* problem) const;

    String format_;
    StringPosition position_ = startPosition;
    bool complete_ = false;
    std::wstring output_;

    FieldType type_ = FieldType::none;
    char conversion_ = 0;
    bool widthFromArgument_ = false;
    bool precisionFromArgument_ = false;
    int width_ = -1;
    int precision_ = -1;
    bool zeroFlag_ = false;
    bool minusFlag_ = false;
    bool hashFlag_ = false;
    bool plusFlag_ = false;
    bool spaceFlag_ = false;

    /// Digits of doubles; grows, never shrinks.
    std::vector<char> scratch_;
};

}  // namespace vora
