#pragma once

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace zel2::wmf {

/// A host's parameter block, copied into a zero-filled area of Capacity bytes. The block starts
/// with its own size in bytes as a 32-bit word. A null block or a size word of 0 copies nothing; a
/// size word above the capacity, or a negative one, copies nothing either and sets errno to ERANGE.
/// Fields are little-endian 32-bit signed integers, read only where the area holds them.
template <std::size_t Capacity>
class ParameterBlock {
public:
    explicit ParameterBlock(const void* block) {
        if (!block) return;
        std::int32_t size = 0;
        std::memcpy(&size, block, sizeof size);
        if (size < 0 || static_cast<std::uint32_t>(size) > Capacity) {
            errno = ERANGE;
            return;
        }
        std::memcpy(bytes_.data(), block, static_cast<std::size_t>(size));
    }

    /// The field at offset; 0 outside the area.
    std::int32_t field(std::size_t offset) const {
        if (offset + sizeof(std::int32_t) > Capacity) return 0;
        std::int32_t value;
        std::memcpy(&value, bytes_.data() + offset, sizeof value);
        return value;
    }

    const std::array<unsigned char, Capacity>& bytes() const { return bytes_; }

private:
    std::array<unsigned char, Capacity> bytes_{};
};

}  // namespace zel2::wmf
