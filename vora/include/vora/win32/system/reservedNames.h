#pragma once

#include "vora/text/String.h"

// Names that Windows takes for a device rather than a file. A copy written to "NUL" or "aux.txt"
// in any folder goes to the device, so every operation that makes a local name from outside text
// cleans them as it cleans the characters Windows refuses.
namespace vora::win32 {

/// Whether Windows reads the name (one component of a path) as a device: CON, PRN, AUX, NUL,
/// COM1 to COM9 or LPT1 to LPT9 (and COM and LPT with a superscript 1, 2 or 3), in any letter
/// case, alone or followed by blanks, by an extension ("nul.txt", "con .tar.gz") or by a colon.
bool isReservedDeviceName(const String& name);

/// The name as a file's name: a reserved device name gets its first character written as
/// replacement, or as the escape of its UTF-8 bytes (CURI::encodeCodePoint) where replacement is
/// the null string, which no device name starts with; any other name comes back unchanged.
String cleanReservedDeviceName(const String& name, const String& replacement);

/// The path with each component cleaned by cleanReservedDeviceName; "/" and "\" separate
/// components.
String cleanReservedDeviceNames(const String& path, const String& replacement);

}  // namespace vora::win32
