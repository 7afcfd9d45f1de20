#pragma once

#include <utility>

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/values/IEnum.h"

namespace vora {

/// An ordered collection of modifiable objects, which may be null and are found by identity.
/// Indexes are not tested: get, set and removeAt need 0 <= index < count; insert, insertAll and
/// insertOrMove take 0..count or -1 for the end. No lock: an array shared between threads is
/// guarded by its owner.
class IArray : public virtual IBase {
public:
    /// Sorts by the caller's comparison of two slots; userData is passed through unchanged.
    using CompareFunction = int (*)(const P<IBase>& a, const P<IBase>& b, void* userData);

    virtual void add(IBase* item) = 0;
    virtual void addAll(IEnum* items) = 0;
    /// Reads the count once, so adding an array to itself doubles it.
    virtual void addAll(IArray* items) = 0;
    virtual void insert(int index, IBase* item) = 0;
    virtual void insertAll(int index, IEnum* items) = 0;
    virtual void insertAll(int index, IArray* items) = 0;
    /// At the index of existing, or at the end when it is absent.
    virtual void insertBefore(IBase* existing, IBase* item) = 0;
    virtual void insertAllBefore(IBase* existing, IEnum* items) = 0;
    virtual void insertAllBefore(IBase* existing, IArray* items) = 0;
    /// Removes the first occurrence; false when absent.
    virtual bool remove(IBase* item) = 0;
    virtual void removeAt(int index) = 0;
    virtual void removeAll(IEnum* items) = 0;
    virtual void removeAll(IArray* items) = 0;
    virtual void clear() = 0;
    /// Moves the item to index when present, else inserts it there.
    virtual void insertOrMove(int index, IBase* item) = 0;
    /// The item at from lands in front of the item that stood at to.
    virtual void move(int to, int from) = 0;
    virtual int indexOf(IBase* item) = 0;
    virtual int indexOf(IBase* item, int from) = 0;
    /// Grows with null items or shrinks, releasing the dropped ones.
    virtual void setCount(int count) = 0;
    virtual int getCount() { return std::as_const(*this).getCount(); }
    /// Borrowed: no new reference.
    virtual IBase* get(int index) = 0;
    virtual void set(int index, IBase* item) = 0;
    virtual int getCount() const = 0;
    virtual P<IEnum> enumerate() = 0;
    virtual P<IConstEnum> enumerateConst() = 0;
    virtual P<IEnum> enumerateReverse() = 0;
    virtual P<IConstEnum> enumerateConstReverse() = 0;
    virtual bool contains(IBase* item) = 0;
    virtual bool isEmpty() = 0;
    /// The capacity reduced to the count.
    virtual void compact() = 0;
    virtual const IBase* get(int index) const { return const_cast<IArray*>(this)->get(index); }
    virtual void sort(CompareFunction compare, void* userData) = 0;
    /// By IComparable; ascending puts null items first, descending last.
    virtual void sort(bool ascending) = 0;
};

}  // namespace vora
