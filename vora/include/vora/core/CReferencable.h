#pragma once

#include <atomic>
#include <cstdint>

#include "vora/core/atomics.h"

namespace vora {

/// The intrusive reference count. A new object is born holding one reference, owned by the code
/// that created it. When release brings the count to 0 the count is parked far below zero, so that
/// references the destructor takes and drops on the object itself never destroy it a second time.
class CReferencable {
public:
    CReferencable() noexcept = default;
    /// Copies the count unchanged: only objects that live by value (exceptions) are ever copied.
    CReferencable(const CReferencable& other) noexcept : count_(other.count_.load()) {}
    /// Assignment keeps this object's own count.
    CReferencable& operator=(const CReferencable&) noexcept { return *this; }
    virtual ~CReferencable() = default;

    virtual void addRef() const noexcept { atomicIncrement(count_); }
    virtual void release() const noexcept {
        if (atomicDecrement(count_)) return;
        count_.store(destroyedCount);
        destroy();
    }
    /// Takes a reference unless the last one has already gone and the object is being destroyed;
    /// false then. For a finder that may meet the object while another thread lets it go.
    bool tryAddRef() const noexcept {
        std::int32_t current = count_.load();
        while (current > 0) {
            if (count_.compare_exchange_weak(current, current + 1)) return true;
        }
        return false;
    }
    /// Deletes the object through its virtual destructor.
    virtual void destroy() const noexcept { delete this; }

protected:
    static constexpr std::int32_t destroyedCount = -1000000;

    mutable std::atomic<std::int32_t> count_{1};
};

}  // namespace vora
