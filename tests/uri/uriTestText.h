#pragma once

#include <string>

#include "support/textSupport.h"
#include "vora/text/String.h"

namespace vora::test {

/// A component as text for comparing: its characters in quotes, or (null) for the null string, so
/// that an absent component and an empty one differ.
inline std::string shown(const String& text) {
    return text->isNull() ? "(null)" : '"' + toUtf8(text) + '"';
}

/// The same for an expected UTF-8 text; nullptr stands for the null string.
inline std::string shown(const char* utf8Text) {
    return utf8Text ? '"' + std::string(utf8Text) + '"' : "(null)";
}

}  // namespace vora::test
