#pragma once

#include <string>

#include "vora/core/P.h"
#include "vora/stores/CParserBase.h"
#include "vora/streams/IInStream.h"
#include "vora/text/String.h"
#include "vora/uri/IURI.h"
#include "vora/values/IVariant.h"

namespace vora {

/// Reads JSON text into a tree of variants: objects become CVariantMap, arrays CVariantArray,
/// strings CVariantString, true and false CVariantBoolean, null CVariantNull, and numbers
/// CVariantInt64 or CVariantDouble. The root is an object or an array.
///
/// Meant to be lenient where settings files are written by hand:
/// - everything before the first '{' or '[' is skipped (a byte-order mark, a comment, any text),
///   and nothing after the root's closing bracket is looked at;
/// - null may be written in any letter case (NULL, Null); true and false may not;
/// - raw control characters and line feeds are taken into strings as they stand;
/// - a later value of a key replaces an earlier one.
/// The text ends at its first U+0000.
///
/// Numbers are read exactly. A whole value is an integer when it is written without an exponent
/// or with one of -1, 0 or 1 (5, 5.0, -0, 5e1, 50e-1) and fits 64 bits; every other number,
/// 5e2 and 0.5 among them, is the double nearest to its text. An exponent too large for a double
/// gives an infinity or zero at once.
///
/// Errors of the JSON rules are CJsonParserError, those of the character rules CParseError, a text
/// that stops short may also give CEndOfStreamError; catch CException for all. Nesting deeper than
/// maxDepth is a CJsonParserError. Nothing partial is returned. A parser is used by one thread at a
/// time and may read several texts in turn.
class CJsonParser final : public CParserBase {
public:
    /// The deepest nesting of objects and arrays that a text may have; the root counts as 1.
    static constexpr int maxDepth = 512;

    CJsonParser() = default;

    /// The root value of the text; null for an empty text.
    P<IVariant> parse(const String& text);
    /// Reads the whole file of the URI through the stream manager and parses it, as parseStream does.
    /// The reader's errors, file not found among them, pass to the caller.
    P<IVariant> parseFile(IURI* uri);
    /// Reads the whole stream and parses it. A text with a byte-order mark is decoded by its mark;
    /// one without is read as UTF-8 when it is valid UTF-8, and in the current code page otherwise.
    P<IVariant> parseStream(IInStream* in);

private:
    /// inObject: the value stands in an object, where a comma followed by a digit can only be the
    /// decimal comma of a number that an older printer wrote in its locale.
    P<IVariant> parseValue(bool inObject = false);
    P<IVariant> parseObject();
    P<IVariant> parseArray();
    P<IVariant> parseString();
    P<IVariant> parseNumber(bool inObject);
    /// The rest of an infinity or a not-a-number as older printers wrote them ("inf", "nan",
    /// "1.#INF", "-1.#IND"); the sign is read already.
    P<IVariant> parseNonFinite(bool negative, bool afterHash);
    P<IVariant> parseBoolean();
    P<IVariant> parseNull();
    /// The text of a string whose opening quote comes next.
    String readString();
    void enter();

    int depth_ = 0;
    /// Scratch space of readString and parseNumber, kept so that a long text does not allocate
    /// for every value.
    std::wstring text_;
    std::string digits_;
};

}  // namespace vora
