#pragma once

#include <utility>

#include "vora/core/P.h"
#include "vora/values/TSimpleArray.h"

namespace vora {

/// The position of an array enumerator in an array's storage. It holds the storage, not the array,
/// so it outlives the array, and reads it live: items set, added or removed meanwhile are seen. A
/// cursor stands on an item only while 0 <= index < the current count, so one whose array shrank
/// beneath it, in either direction, has simply no more items.
template <class T>
class TArrayCursor {
public:
    TArrayCursor(P<TCleaningSimpleArray<T>> storage, bool reverse)
        : storage_(std::move(storage)), index_(0), reverse_(reverse) {
        reset();
    }

    bool hasMore() const noexcept { return index_ >= 0 && index_ < count(); }
    /// The current count of the array, not what is left.
    int count() const noexcept { return storage_->array().count(); }
    void reset() noexcept { index_ = reverse_ ? count() - 1 : 0; }

    /// The item under the cursor, which then moves on; null (not an empty slot) when it stands on
    /// none. The slot belongs to the storage: copy it before the array changes.
    const T* advance() noexcept {
        if (!hasMore()) return nullptr;
        const T* item = &storage_->array()[index_];
        index_ += reverse_ ? -1 : 1;
        return item;
    }

private:
    P<TCleaningSimpleArray<T>> storage_;
    int index_;
    bool reverse_;
};

}  // namespace vora
