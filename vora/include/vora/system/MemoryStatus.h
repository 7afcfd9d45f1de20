#pragma once

#include <cstdint>

namespace vora {

/// The memory figures of the machine and the process at one moment, in bytes.
struct MemoryStatus {
    /// The user part of the process's address space, and how much of it is free.
    std::int64_t totalVirtual = 0;
    std::int64_t availableVirtual = 0;
    /// The machine's physical memory, and how much of it is free.
    std::int64_t totalPhysical = 0;
    std::int64_t availablePhysical = 0;
};

}  // namespace vora
