#pragma once

#include <atomic>
#include <cstdint>

namespace vora {

// The four counter operations of the library, each one locked read-modify-write.

inline void atomicIncrement(std::atomic<std::int32_t>& value) noexcept {
    value.fetch_add(1);
}

/// True while the new value is not 0.
inline bool atomicDecrement(std::atomic<std::int32_t>& value) noexcept {
    return value.fetch_sub(1) != 1;
}

/// Returns the value before the addition.
inline std::int32_t atomicAdd(std::atomic<std::int32_t>& value, std::int32_t n) noexcept {
    return value.fetch_add(n);
}

/// Returns n.
inline std::int32_t atomicSubtract(std::atomic<std::int32_t>& value, std::int32_t n) noexcept {
    value.fetch_sub(n);
    return n;
}

}  // namespace vora
