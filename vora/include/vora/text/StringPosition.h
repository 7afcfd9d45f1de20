#pragma once

#include <cstdint>

namespace vora {

/// Where a code point stands in one string: its index among the code points and the offset of its
/// first byte in the encoded data. Only meaningful for the string that produced it.
struct StringPosition {
    std::int32_t charIndex = 0;
    std::int32_t byteOffset = 0;

    friend constexpr bool operator==(StringPosition, StringPosition) = default;
};

/// None: not found, unknown, or the end of the string.
inline constexpr StringPosition noPosition{-1, -1};
/// The start of every string.
inline constexpr StringPosition startPosition{0, 0};

}  // namespace vora
