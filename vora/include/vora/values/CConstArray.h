#pragma once

#include <utility>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/values/IArray.h"
#include "vora/values/IConstArray.h"
#include "vora/values/IEnum.h"
#include "vora/values/TArrayCursor.h"
#include "vora/values/TSimpleArray.h"

namespace vora {

/// The array of const objects, the twin of CArray: the same storage sharing, the same rules, and
/// the same habit of reading a whole source collection before changing anything. It always grows
/// by 10. No lock: the owner guards an array shared between threads.
class CConstArray : public CObject, public virtual IConstArray {
public:
    using Storage = TCleaningSimpleArray<PC<IBase>>;

    /// A forward enumerator over an array's storage.
    class CConstEnum final : public CObject, public virtual IConstEnum {
    public:
        explicit CConstEnum(P<Storage> storage) : cursor_(std::move(storage), false) {}

        bool hasMoreElements() override { return cursor_.hasMore(); }
        /// The array's current count.
        int getCount() override { return cursor_.count(); }
        PC<IBase> nextElement() override;
        void reset() override { cursor_.reset(); }

    private:
        TArrayCursor<PC<IBase>> cursor_;
    };

    CConstArray();

    using IConstArray::get;
    using IConstArray::getCount;

    void add(const IBase* item) override;
    void addAll(IConstEnum* items) override;
    void insert(int index, const IBase* item) override;
    void insertAll(int index, IConstEnum* items) override;
    void insertAll(int index, IConstArray* items) override;
    void insertAll(int index, IArray* items) override;
    void insertBefore(const IBase* existing, const IBase* item) override;
    void insertAllBefore(const IBase* existing, IConstEnum* items) override;
    void insertAllBefore(const IBase* existing, IConstArray* items) override;
    void insertAllBefore(const IBase* existing, IArray* items) override;
    bool remove(const IBase* item) override;
    void removeAt(int index) override;
    void removeAll(IConstEnum* items) override;
    void clear() override;
    void insertOrMove(int index, const IBase* item) override;
    void move(int to, int from) override;
    int indexOf(const IBase* item) override;
    int indexOf(const IBase* item, int from) override;
    void setCount(int count) override;
    int getCount() const override;
    const IBase* get(int index) override;
    void set(int index, const IBase* item) override;
    P<IConstEnum> enumerateConst() override;
    bool contains(const IBase* item) override;
    bool isEmpty() override;
    void compact() override;
    void sort(CompareFunction compare, void* userData) override;
    void sort(bool ascending) override;

    /// The stepped capacity of the storage.
    int getCapacity() const { return items().capacity(); }

private:
    TSimpleArray<PC<IBase>>& items() { return storage_->array(); }
    const TSimpleArray<PC<IBase>>& items() const { return storage_->array(); }

    P<Storage> storage_;
};

}  // namespace vora
