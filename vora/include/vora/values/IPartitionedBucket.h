#pragma once

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/text/String.h"
#include "vora/values/IEnum.h"

namespace vora {

/// A multimap of objects grouped into partitions named by a key; keys differing only in letter
/// case name the same partition. An object may sit in several partitions and several times in
/// one; each occurrence holds a reference. Items keep their insertion order.
///
/// The null string as key means every partition for the operations that read or remove: one
/// interface answers both per-partition and whole-bucket questions. A partition exists from the
/// first add under its key until removePartition, even when emptied. No lock: the owner guards it.
class IPartitionedBucket : public virtual IBase {
public:
    /// Creates the partition when missing. The null key is taken as the name of a partition.
    virtual void add(const String& key, IBase* item) = 0;
    virtual void addAll(const String& key, IEnum* items) = 0;
    /// Removes the first occurrence (from every partition for the null key); true when any went.
    virtual bool removeItem(const String& key, IBase* item) = 0;
    /// Removes one occurrence per element of the enumeration, read once.
    virtual void removeItems(const String& key, IEnum* items) = 0;
    /// The partition and its references go; the null key empties the bucket.
    virtual void removePartition(const String& key) = 0;
    /// 0 for a missing partition; the null key sums every partition.
    virtual int getCount(const String& key) = 0;
    /// By identity.
    virtual bool contains(const String& key, IBase* item) = 0;
    /// Never null: a missing partition gives an empty enumeration. The null key chains every
    /// partition's enumeration in partition order, as the partitions stand at the call.
    virtual P<IEnum> enumerate(const String& key) = 0;
    virtual P<IConstEnum> enumerateConst(const String& key) = 0;
    /// True for a missing partition, and for the null key when no partition holds an item.
    virtual bool isEmpty(const String& key) = 0;
    /// The capacity of the partition (or of every one) reduced to its count.
    virtual void compact(const String& key) = 0;
};

}  // namespace vora
