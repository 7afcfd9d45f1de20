#pragma once

#include <cstdint>

#include "vora/text/String.h"

// Bytes as hexadecimal text and back, two digits a byte, high nibble first, no separators. The
// Windows layer writes shell item identifiers into URIs with it.
namespace vora {

class IMemoryBlock;

/// Lower-case digits; a length of 0 gives the empty string.
String bytesToHex(const void* data, int length);

/// Sets the block's size to offset + half the text's length (an odd last digit does not count)
/// and writes a byte for each pair of digits, of either case, from offset on; the bytes before
/// offset stay. Any other character throws CParseError "Error parsing hex data.", leaving the
/// block resized and the bytes of the earlier pairs written.
void hexToBytes(const String& hex, IMemoryBlock* block, int offset);

/// The value of a hexadecimal digit of either case, -1 for any other code point.
int hexDigitValue(std::uint32_t c);

}  // namespace vora
