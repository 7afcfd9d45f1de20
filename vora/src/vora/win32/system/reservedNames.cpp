#include "vora/win32/system/reservedNames.h"

#include <string>
#include <string_view>

#include "vora/text/IString.h"
#include "vora/uri/CURI.h"

namespace vora::win32 {

namespace {

constexpr std::u32string_view plainDevices[] = {U"CON", U"PRN", U"AUX", U"NUL"};
constexpr std::u32string_view numberedDevices[] = {U"COM", U"LPT"};
/// The system reads a superscript one, two or three as the digit.
constexpr std::u32string_view deviceNumbers = U"123456789\u00B9\u00B2\u00B3";

char32_t asciiUpper(char32_t c) {
    return c >= U'a' && c <= U'z' ? c - (U'a' - U'A') : c;
}

bool isSeparator(char32_t c) {
    return c == U'/' || c == U'\\';
}

std::u32string codePointsOf(const String& text) {
    std::u32string points;
    StringPosition at = startPosition;
    for (int i = 0; i < text->getLength(); ++i) points.push_back(text->nextChar(at));
    return points;
}

bool isReserved(std::u32string_view name) {
    // What comes before an extension or a stream's colon, without the blanks the system drops.
    std::size_t end = name.find_first_of(U".:");
    if (end == std::u32string_view::npos) end = name.size();
    while (end > 0 && name[end - 1] == U' ') --end;
    std::u32string base(name.substr(0, end));
    for (char32_t& c : base) c = asciiUpper(c);
    for (const std::u32string_view device : plainDevices)
        if (base == device) return true;
    if (base.size() != 4 || deviceNumbers.find(base[3]) == std::u32string_view::npos) return false;
    for (const std::u32string_view device : numberedDevices)
        if (base.compare(0, 3, device) == 0) return true;
    return false;
}

}  // namespace

bool isReservedDeviceName(const String& name) {
    return isReserved(codePointsOf(name));
}

String cleanReservedDeviceName(const String& name, const String& replacement) {
    if (!isReservedDeviceName(name)) return name;
    const String first = replacement->isNull() ? CURI::encodeCodePoint(name->charAt(0)) : replacement;
    return first + name.slice(1, -1);
}

String cleanReservedDeviceNames(const String& path, const String& replacement) {
    const std::u32string points = codePointsOf(path);
    String cleaned;
    bool changed = false;
    for (std::size_t start = 0; start <= points.size();) {
        std::size_t end = start;
        while (end < points.size() && !isSeparator(points[end])) ++end;
        const String component = path.slice(static_cast<int>(start), static_cast<int>(end));
        if (isReserved(std::u32string_view(points).substr(start, end - start))) {
            cleaned += cleanReservedDeviceName(component, replacement);
            changed = true;
        } else {
            cleaned += component;
        }
        if (end < points.size()) cleaned += path.slice(static_cast<int>(end), static_cast<int>(end + 1));
        start = end + 1;
    }
    return changed ? cleaned : path;
}

}  // namespace vora::win32
