#pragma once

#include <cstdint>

#include "vora/text/String.h"

namespace vora {
class IBase;
}  // namespace vora

namespace vora::win32 {

/// Turns a failed Windows call into the library's exception; call it with GetLastError() on the
/// line after the call. Any thread may call it.
///
/// ERROR_FILE_NOT_FOUND and ERROR_PATH_NOT_FOUND throw CFileNotFoundError: for the IURI of object
/// when it has one (its path named in the description, the context added after it), else the
/// general form or the context as the message. Every other code throws CError titled "Error" whose
/// message is the system's text for the code, or the context with each "%ERRORDESC%" replaced by
/// that text. A null context stands for "no context"; most callers pass it.
[[noreturn]] void throwWin32Error(std::uint32_t code, const String& context, const IBase* object);

}  // namespace vora::win32
