#pragma once

#include <climits>
#include <memory>
#include <utility>

#include "vora/core/CObject.h"

namespace vora {

/// A growable array of smart pointers (P, PC or PFrail of some interface). The items are the first
/// count slots; every slot beyond them is empty and holds no reference. The capacity grows by a
/// fixed step, or straight to what a bulk operation needs, and never shrinks on its own. Items are
/// found by identity. Index arguments are not tested: the owning classes say which they accept.
/// No lock.
///
/// The capacity is what callers see and plan with; the block beneath it grows at least twofold
/// whenever it must grow, so that n appends cost O(n) whatever the step. Only setCapacity and
/// compact size the block exactly.
template <class T>
class TSimpleArray : public CObject {
public:
    static constexpr int defaultGrowBy = 10;

    /// A step of 0 or less grows by 10.
    explicit TSimpleArray(int growBy) : growBy_(growBy > 0 ? growBy : defaultGrowBy) {}
    ~TSimpleArray() override {
        count_ = 0;
        setCapacity(0);
    }
    TSimpleArray(const TSimpleArray&) = delete;
    TSimpleArray& operator=(const TSimpleArray&) = delete;

    int count() const noexcept { return count_; }
    /// The stepped capacity: 10, 20, 30, ... with the default step.
    int capacity() const noexcept { return capacity_; }
    /// The slots actually allocated, at least the capacity.
    int allocated() const noexcept { return allocated_; }
    T& operator[](int index) noexcept { return items_[index]; }
    const T& operator[](int index) const noexcept { return items_[index]; }

    /// Resizes the storage to exactly n slots; items beyond n are released.
    void setCapacity(int n) {
        if (n < 0) n = 0;
        if (n == capacity_ && n == allocated_) return;
        reallocate(n);
        capacity_ = n;
    }

    void add(const T& item) {
        growFor(count_ + 1);
        items_[count_++] = item;
    }

    /// Opens n slots at index; they hold their previous items until the caller assigns them.
    void insertSlots(int index, int n) {
        growFor(count_ + n);
        for (int k = count_ - 1; k >= index; --k) items_[k + n] = items_[k];
        count_ += n;
    }

    /// Copies the run of n items at from to start at to; overlapping runs are moved correctly.
    void moveItems(int to, int from, int n) {
        if (n <= 0) return;
        growFor(to + n);
        if (to < from) {
            for (int k = 0; k < n; ++k) items_[to + k] = items_[from + k];
        } else {
            for (int k = n - 1; k >= 0; --k) items_[to + k] = items_[from + k];
        }
    }

    /// Grows with empty items, or shrinks releasing the dropped ones.
    void setCount(int n) {
        growFor(n);
        for (int k = n; k < count_; ++k) items_[k] = T();
        count_ = n;
    }

    /// Removes the first item that is the given object; false when there is none.
    template <class U>
    bool remove(const U* item) {
        const int index = indexOf(item);
        if (index < 0) return false;
        removeAt(index);
        return true;
    }

    void removeAt(int index) {
        moveItems(index, index + 1, count_ - index - 1);
        items_[--count_] = T();
    }

    /// Moves one item so that it lands in front of the item that stood at to.
    void moveItem(int to, int from) {
        insertSlots(to, 1);
        if (from >= to) ++from;
        items_[to] = items_[from];
        moveItems(from, from + 1, count_ - from - 1);
        items_[--count_] = T();
    }

    /// Releases every item; the storage stays.
    void clear() {
        for (int k = 0; k < count_; ++k) items_[k] = T();
        count_ = 0;
    }

    /// Gives back every slot beyond the count, also those the block held beyond the capacity.
    void compact() {
        if (count_ < allocated_) setCapacity(count_);
    }

    /// The first index at or after from holding the given object, -1 when none.
    template <class U>
    int indexOf(const U* item, int from = 0) const {
        for (int k = from < 0 ? 0 : from; k < count_; ++k) {
            if (items_[k].get() == item) return k;
        }
        return -1;
    }

private:
    /// The capacity becomes max(capacity + step, needed); the block, when too small for that,
    /// becomes at least twice as large.
    void growFor(int needed) {
        if (capacity_ >= needed) return;
        const int stepped = capacity_ > INT_MAX - growBy_ ? INT_MAX : capacity_ + growBy_;
        const int wanted = stepped > needed ? stepped : needed;
        if (wanted > allocated_) {
            const int doubled = allocated_ > INT_MAX / 2 ? INT_MAX : 2 * allocated_;
            reallocate(doubled > wanted ? doubled : wanted);
        }
        capacity_ = wanted;
    }

    /// A block of exactly n slots holding the first min(count, n) items; the items beyond are released.
    void reallocate(int n) {
        const int surviving = count_ < n ? count_ : n;
        std::unique_ptr<T[]> block;
        if (n > 0) {
            block = std::make_unique<T[]>(static_cast<std::size_t>(n));
            for (int k = 0; k < surviving; ++k) block[k] = std::move(items_[k]);
        }
        items_ = std::move(block);  // destroys the old slots, releasing the items that were not kept
        allocated_ = n;
        count_ = surviving;
    }

    std::unique_ptr<T[]> items_;
    int capacity_ = 0;
    int allocated_ = 0;
    int count_ = 0;
    int growBy_;
};

/// A shared holder of one TSimpleArray, so that an array can be handed around by P: when its last
/// reference goes, every element goes with it. Arrays and their enumerators share one.
template <class T>
class TCleaningSimpleArray : public CObject {
public:
    explicit TCleaningSimpleArray(int growBy) : array_(growBy) {}

    TSimpleArray<T>& array() noexcept { return array_; }
    const TSimpleArray<T>& array() const noexcept { return array_; }

private:
    TSimpleArray<T> array_;
};

}  // namespace vora
