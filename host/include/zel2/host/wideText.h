#pragma once

#include <string>
#include <string_view>

#include "vora/text/String.h"

// The host speaks UTF-16 to Windows and to the user, and hands the library its own strings.
namespace zel2::host {

/// The string's text as UTF-16; the null string gives the empty text.
std::wstring toWide(const vora::String& text);
/// A new library string holding the text.
vora::String fromWide(std::wstring_view text);
/// The text as UTF-8, for output that is not a console. Unpaired surrogates become U+FFFD.
std::string toUtf8(std::wstring_view text);
/// The system's text for a Windows error code, without the line break, and the code itself.
std::wstring systemMessage(unsigned long code);

}  // namespace zel2::host
