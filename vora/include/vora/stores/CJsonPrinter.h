#pragma once

#include <string>

#include "vora/core/CObject.h"
#include "vora/text/String.h"
#include "vora/values/IVariant.h"

namespace vora {

class CVariantArray;
class CVariantMap;

/// Writes a tree of variants as JSON text, compact on one line or pretty: one entry a line,
/// indented with one tab per level, a blank after each colon.
///
/// What a caller can rely on:
/// - a double is the shortest text that reads back as the same double, always with a period,
///   whatever the locale; an infinity or not-a-number is written as null;
/// - strings escape the quote, the backslash and every control character (\b \f \n \r \t, the
///   others as \u00XX, U+0000 included); '/' and non-ASCII characters stay as they are;
/// - a missing value, and a variant of a class this printer does not know, are written as null.
/// The text is built in one buffer. A printer is used for one print at a time.
class CJsonPrinter final : public CObject {
public:
    explicit CJsonPrinter(bool pretty) : pretty_(pretty) {}

    /// The JSON text of the value and everything below it.
    String print(const IVariant* value);

private:
    void printValue(const IVariant* value);
    void printObject(const CVariantMap& map);
    void printArray(const CVariantArray& list);
    void escape(const IString& text);
    void newLine();

    bool pretty_;
    /// The open objects and arrays, one tab each when pretty.
    int depth_ = 0;
    std::wstring out_;
};

}  // namespace vora
