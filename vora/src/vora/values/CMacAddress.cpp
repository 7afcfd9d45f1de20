/*
 * Converts a MAC address between its raw bytes and text. Parsing accepts twelve hex digits on end,
 * or six pairs parted by one kind of separator, and throws CException for the rest. The text it
 * writes has the hyphenated form, which parse reads back.
 */
#include "vora/values/CMacAddress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "vora/core/CException.h"
#include "vora/text/hexCodec.h"

namespace vora {
namespace {

[[noreturn]] void throwParseError(const String& text) {
    throw CException(String("Could not parse mac address '") + text + "'", String(nullStringTag));
}

}  // namespace

// The caller must supply at least bytes_.size() readable bytes, as the length is not passed.
CMacAddress::CMacAddress(const void* bytes) {
    std::memcpy(bytes_.data(), bytes, bytes_.size());
}

CMacAddress::CMacAddress(const String& text) : bytes_(parse(text)) {}

CMacAddress::Bytes CMacAddress::parse(const String& text) {
    std::vector<CodePoint> chars;
    StringPosition position = startPosition;
    for (int k = text->getLength(); k > 0; --k) chars.push_back(text->nextChar(position));

    // Six pairs, with a separator after each but the last when the text has 17 characters.
    int step = 2;
    if (chars.size() == 17) {
        const auto has = [&chars](CodePoint c) {
            return std::find(chars.begin(), chars.end(), c) != chars.end();
        };
        // A hyphen anywhere makes the hyphen the separator, so a text that mixes both kinds fails
        // in the loop below at its first colon.
        const CodePoint separator = has('-') ? '-' : has(':') ? ':' : 0;
        if (separator == 0) throwParseError(text);
        // The separators stand at 2, 5, 8, 11 and 14.
        for (std::size_t k = 2; k < chars.size(); k += 3) {
            if (chars[k] != separator) throwParseError(text);
        }
        step = 3;
    } else if (chars.size() != 12) {
        throwParseError(text);
    }

    Bytes bytes{};
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        // The last pair is read at 10 and 11 without separators (step 2), at 15 and 16 with them
        // (step 3).
        const int high = hexDigitValue(chars[k * step]);
        const int low = hexDigitValue(chars[k * step + 1]);
        if (high < 0 || low < 0) throwParseError(text);
        bytes[k] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return bytes;
}

String CMacAddress::toString() const {
    // Six pairs and five hyphens make 17 characters, plus the terminating null.
    char text[18];
    std::snprintf(text, sizeof text, "%.2X-%.2X-%.2X-%.2X-%.2X-%.2X", bytes_[0], bytes_[1], bytes_[2],
                  bytes_[3], bytes_[4], bytes_[5]);
    return String(static_cast<const char*>(text));
}

}  // namespace vora
