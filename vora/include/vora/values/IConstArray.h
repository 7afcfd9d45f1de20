#pragma once

#include <utility>

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/values/IArray.h"
#include "vora/values/IEnum.h"

namespace vora {

/// An ordered collection of const objects; otherwise as IArray, whose rules on indexes it shares.
class IConstArray : public virtual IBase {
public:
    using CompareFunction = int (*)(const PC<IBase>& a, const PC<IBase>& b, void* userData);

    virtual void add(const IBase* item) = 0;
    virtual void addAll(IConstEnum* items) = 0;
    virtual void insert(int index, const IBase* item) = 0;
    virtual void insertAll(int index, IConstEnum* items) = 0;
    virtual void insertAll(int index, IConstArray* items) = 0;
    virtual void insertAll(int index, IArray* items) = 0;
    virtual void insertBefore(const IBase* existing, const IBase* item) = 0;
    virtual void insertAllBefore(const IBase* existing, IConstEnum* items) = 0;
    virtual void insertAllBefore(const IBase* existing, IConstArray* items) = 0;
    virtual void insertAllBefore(const IBase* existing, IArray* items) = 0;
    virtual bool remove(const IBase* item) = 0;
    virtual void removeAt(int index) = 0;
    virtual void removeAll(IConstEnum* items) = 0;
    virtual void clear() = 0;
    virtual void insertOrMove(int index, const IBase* item) = 0;
    virtual void move(int to, int from) = 0;
    virtual int indexOf(const IBase* item) = 0;
    virtual int indexOf(const IBase* item, int from) = 0;
    virtual int getCount() { return std::as_const(*this).getCount(); }
    virtual void setCount(int count) = 0;
    virtual int getCount() const = 0;
    /// Borrowed: no new reference.
    virtual const IBase* get(int index) = 0;
    virtual void set(int index, const IBase* item) = 0;
    virtual P<IConstEnum> enumerateConst() = 0;
    virtual bool contains(const IBase* item) = 0;
    virtual bool isEmpty() = 0;
    virtual void compact() = 0;
    virtual const IBase* get(int index) const { return const_cast<IConstArray*>(this)->get(index); }
    virtual void sort(CompareFunction compare, void* userData) = 0;
    virtual void sort(bool ascending) = 0;
};

}  // namespace vora
