#pragma once

#include <string>

namespace zel2::host {

/// Throws vora::CError with the text, which is what the user reads after "zel2_host: ".
[[noreturn]] void throwHostError(const std::wstring& message);

}  // namespace zel2::host
