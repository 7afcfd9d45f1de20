#pragma once

#include <utility>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/values/IArray.h"
#include "vora/values/IEnum.h"
#include "vora/values/TArrayCursor.h"
#include "vora/values/TSimpleArray.h"

namespace vora {

/// The array of modifiable objects. Its items live in a shared storage that its enumerators hold
/// too, so an enumerator outlives the array and sees later changes. Operations that take a
/// collection read all of it before they change anything: inserting or removing an array (or an
/// enumeration over it) into itself works on its former items, and a failing enumeration leaves
/// the array as it was. No lock: the owner guards an array shared between threads.
class CArray : public CObject, public virtual IArray {
public:
    using Storage = TCleaningSimpleArray<P<IBase>>;

    /// An enumerator over an array's storage, forward or from the last item back.
    class CEnum final : public CObject, public virtual IEnum {
    public:
        CEnum(P<Storage> storage, bool reverse) : cursor_(std::move(storage), reverse) {}

        bool hasMoreElements() override { return cursor_.hasMore(); }
        /// The array's current count.
        int getCount() override { return cursor_.count(); }
        PC<IBase> nextElement() override { return nextMutableElement(); }
        P<IBase> nextMutableElement() override;
        void reset() override { cursor_.reset(); }

    private:
        TArrayCursor<P<IBase>> cursor_;
    };

    /// The same as CEnum, yielding const elements.
    class CConstEnum final : public CObject, public virtual IConstEnum {
    public:
        CConstEnum(P<Storage> storage, bool reverse) : cursor_(std::move(storage), reverse) {}

        bool hasMoreElements() override { return cursor_.hasMore(); }
        int getCount() override { return cursor_.count(); }
        PC<IBase> nextElement() override;
        void reset() override { cursor_.reset(); }

    private:
        TArrayCursor<P<IBase>> cursor_;
    };

    /// A step of 0 or less grows by 10.
    explicit CArray(int growBy = TSimpleArray<P<IBase>>::defaultGrowBy);

    using IArray::get;
    using IArray::getCount;

    void add(IBase* item) override;
    void addAll(IEnum* items) override;
    void addAll(IArray* items) override;
    void insert(int index, IBase* item) override;
    void insertAll(int index, IEnum* items) override;
    void insertAll(int index, IArray* items) override;
    void insertBefore(IBase* existing, IBase* item) override;
    void insertAllBefore(IBase* existing, IEnum* items) override;
    void insertAllBefore(IBase* existing, IArray* items) override;
    bool remove(IBase* item) override;
    void removeAt(int index) override;
    void removeAll(IEnum* items) override;
    void removeAll(IArray* items) override;
    void clear() override;
    void insertOrMove(int index, IBase* item) override;
    void move(int to, int from) override;
    int indexOf(IBase* item) override;
    int indexOf(IBase* item, int from) override;
    void setCount(int count) override;
    IBase* get(int index) override;
    void set(int index, IBase* item) override;
    int getCount() const override;
    P<IEnum> enumerate() override;
    P<IConstEnum> enumerateConst() override;
    P<IEnum> enumerateReverse() override;
    P<IConstEnum> enumerateConstReverse() override;
    bool contains(IBase* item) override;
    bool isEmpty() override;
    void compact() override;
    void sort(CompareFunction compare, void* userData) override;
    void sort(bool ascending) override;

    /// The stepped capacity of the storage.
    int getCapacity() const { return items().capacity(); }

private:
    TSimpleArray<P<IBase>>& items() { return storage_->array(); }
    const TSimpleArray<P<IBase>>& items() const { return storage_->array(); }

    P<Storage> storage_;
};

}  // namespace vora
