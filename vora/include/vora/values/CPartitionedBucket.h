#pragma once

#include <vector>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/values/CValueList.h"
#include "vora/values/IArray.h"
#include "vora/values/IPartitionedBucket.h"

namespace vora {

/// The partitioned bucket over a case-insensitive value list of arrays (grow step 10), one array a
/// partition. The value list keeps the key text first stored and gives the partition order of the
/// whole-bucket operations. No lock: the owner guards it.
class CPartitionedBucket final : public CObject, public virtual IPartitionedBucket {
public:
    CPartitionedBucket();

    void add(const String& key, IBase* item) override;
    void addAll(const String& key, IEnum* items) override;
    bool removeItem(const String& key, IBase* item) override;
    void removeItems(const String& key, IEnum* items) override;
    void removePartition(const String& key) override;
    int getCount(const String& key) override;
    bool contains(const String& key, IBase* item) override;
    P<IEnum> enumerate(const String& key) override;
    P<IConstEnum> enumerateConst(const String& key) override;
    bool isEmpty(const String& key) override;
    void compact(const String& key) override;

private:
    /// The partition of a key, or null.
    IArray* find(const String& key);
    IArray* findOrCreate(const String& key);
    /// The partitions a key names: its own, none when it is missing, or for the null key every
    /// partition in the value list's name order.
    std::vector<P<IArray>> named(const String& key);

    P<CValueList> partitions_;
};

}  // namespace vora
