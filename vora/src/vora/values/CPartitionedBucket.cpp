/*
 * Groups items into named partitions, which are arrays held in a value list. Adding creates a
 * partition on demand. For the operations that read or remove, a null key means all partitions:
 * named turns the key into the list of arrays concerned, and most methods just loop over it. The
 * enumerating methods treat a single key apart, so that they can return the partition's own
 * enumeration.
 */
#include "vora/values/CPartitionedBucket.h"

#include "vora/core/queryInterface.h"
#include "vora/values/CArray.h"
#include "vora/values/CEmptyEnum.h"
#include "vora/values/CMultiEnum.h"

namespace vora {

// The list ignores case, so "Docs" and "docs" lead to the same partition.
CPartitionedBucket::CPartitionedBucket() : partitions_(newObject<CValueList>(false)) {}

// The result is borrowed from the value list and is null when there is no such partition.
IArray* CPartitionedBucket::find(const String& key) {
    return queryInterface<IArray>(partitions_->get(key).get());
}

IArray* CPartitionedBucket::findOrCreate(const String& key) {
    if (IArray* partition = find(key)) return partition;
    const P<IArray> partition = newObject<CArray>(10);
    partitions_->set(key, partition.get());
    return partition.get();  // the value list keeps it alive
}

// An unknown key gives an empty vector, from which the callers get 0, false or no work without a
// special case. The vector holds references, so the arrays stay alive while a caller loops.
std::vector<P<IArray>> CPartitionedBucket::named(const String& key) {
    std::vector<P<IArray>> found;
    if (!key->isNull()) {
        if (IArray* partition = find(key)) found.emplace_back(partition);
        return found;
    }
    for (const P<IConstEnum> names = partitions_->getNames(); names->hasMoreElements();) {
        if (IArray* partition = find(String(dynamic_cast<const IString*>(names->nextElement().get()))))
            found.emplace_back(partition);
    }
    return found;
}

void CPartitionedBucket::add(const String& key, IBase* item) {
    findOrCreate(key)->add(item);
}

void CPartitionedBucket::addAll(const String& key, IEnum* items) {
    findOrCreate(key)->addAll(items);
}

bool CPartitionedBucket::removeItem(const String& key, IBase* item) {
    bool removed = false;
    // The call to remove must stand left of the ||. The other way round, the first success would
    // keep the item from being removed from later partitions.
    for (const P<IArray>& partition : named(key)) removed = partition->remove(item) || removed;
    return removed;
}

// An enumeration is used up by one pass, while a null key may call for several. Gathering first
// also means that an enumeration over one of these partitions is read before anything is removed.
void CPartitionedBucket::removeItems(const String& key, IEnum* items) {
    // Read once, then taken out of each partition.
    const P<IArray> gathered = newObject<CArray>(10);
    gathered->addAll(items);
    for (const P<IArray>& partition : named(key)) partition->removeAll(gathered.get());
}

// Drops the array itself, whereas removing its items leaves an empty partition behind under its
// name.
void CPartitionedBucket::removePartition(const String& key) {
    if (key->isNull()) {
        partitions_->clear();
    } else {
        partitions_->remove(key);
    }
}

int CPartitionedBucket::getCount(const String& key) {
    int count = 0;
    for (const P<IArray>& partition : named(key)) count += partition->getCount();
    return count;
}

bool CPartitionedBucket::contains(const String& key, IBase* item) {
    for (const P<IArray>& partition : named(key)) {
        if (partition->contains(item)) return true;
    }
    return false;
}

// An unknown key yields an empty enumeration, not null. With a null key the partitions follow one
// another in the order in which the value list gives their names.
P<IEnum> CPartitionedBucket::enumerate(const String& key) {
    if (!key->isNull()) {
        IArray* partition = find(key);
        return partition ? partition->enumerate() : P<IEnum>(newObject<CEmptyEnum>());
    }
    const P<CMultiEnum> all = newObject<CMultiEnum>();
    for (const P<IArray>& partition : named(key)) all->add(partition->enumerate().get());
    return all;
}

P<IConstEnum> CPartitionedBucket::enumerateConst(const String& key) {
    if (!key->isNull()) {
        IArray* partition = find(key);
        return partition ? partition->enumerateConst() : P<IConstEnum>(newObject<CEmptyEnum>());
    }
    const P<CConstMultiEnum> all = newObject<CConstMultiEnum>();
    for (const P<IArray>& partition : named(key)) all->add(partition->enumerateConst().get());
    return all;
}

// True for an unknown key as well as for partitions that exist but hold nothing.
bool CPartitionedBucket::isEmpty(const String& key) {
    for (const P<IArray>& partition : named(key)) {
        if (!partition->isEmpty()) return false;
    }
    return true;
}

void CPartitionedBucket::compact(const String& key) {
    for (const P<IArray>& partition : named(key)) partition->compact();
}

}  // namespace vora
