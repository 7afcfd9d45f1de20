/*
 * Keeps an int and an object per thread for each slot. A CThreadLocalStorage holds one slot from
 * its construction to its destruction, while the manager finds the calling thread's record through
 * osSlot_, which stores a raw pointer into records_; that list must keep its nodes at fixed
 * addresses. Setters create or extend the record on demand through getThreadData(); getters take
 * no lock and answer 0 or null where the record does not reach. Objects taken out of records are
 * gathered first and destroyed after the mutex is given up.
 */
#include "vora/core/CThreadLocalStorage.h"

#include <utility>

#include "vora/core/CGlobalObjFactory.h"
#include "vora/core/errors.h"
#include "vora/system/ISimpleThreadLocalStorage.h"
#include "vora/system/IThreadManager.h"

namespace vora {

CThreadLocalStorageManager::CThreadLocalStorageManager()
    : osSlot_(ISimpleThreadLocalStorageFactory::get()->createStorage()),
      mutex_(createMutex()),
      threadManager_(IThreadManager::get()) {}

// Objects are released while every other member still stands, since their destructors may use
// thread-local storage themselves; what they store then goes into a new list, freed after them.
CThreadLocalStorageManager::~CThreadLocalStorageManager() {
    std::list<ThreadRecord> records = std::move(records_);
    records_.clear();
    osSlot_->setValue(nullptr);
    records.clear();
}

// Hands out the count itself and looks for no gaps: a freed slot comes back only once freeSlot()
// has lowered slotCount_ to it.
int CThreadLocalStorageManager::allocSlot() {
    CMutexLock lock(mutex_);
    return slotCount_++;
}

void CThreadLocalStorageManager::freeSlot(int slot) {
    // Released after the lock is given up: a destructor may reach this manager from its thread.
    std::vector<P<IBase>> released;
    CMutexLock lock(mutex_);
    const auto size = static_cast<int>(freedSet_.size());
    if (slot < 0 || slot >= slotCount_ || (slot < size && freedSet_[slot])) return;
    for (ThreadRecord& record : records_) {
        if (slot >= static_cast<int>(record.entries.size())) continue;
        // The number may be handed out again, so what the old owner stored is taken out of every
        // thread's record that reaches this far.
        Entry& entry = record.entries[slot];
        entry.value = 0;
        released.push_back(std::move(entry.object));
    }
    // Freeing the highest slot also takes back the flagged ones right below it. With slotCount_ 4
    // and slots 1 and 2 flagged, freeing 3 lowers the count to 3, then 2, then 1, clearing both
    // flags; the next allocSlot() returns 1.
    if (slot == slotCount_ - 1) {
        slotCount_ = slot;
        while (slotCount_ > 0 && slotCount_ - 1 < size && freedSet_[slotCount_ - 1])
            freedSet_[--slotCount_] = 0;
    } else {
        if (slot >= size) freedSet_.resize(slotCount_, 0);
        freedSet_[slot] = 1;
    }
}

CThreadLocalStorageManager::ThreadRecord* CThreadLocalStorageManager::currentRecord() {
    return static_cast<ThreadRecord*>(osSlot_->getValue());
}

std::uint64_t CThreadLocalStorageManager::currentThreadId() {
    return static_cast<std::uint64_t>(threadManager_->getCurrentThreadId());
}

int CThreadLocalStorageManager::getValue(int slot) {
    const ThreadRecord* record = currentRecord();
    if (!record || slot < 0 || slot >= static_cast<int>(record->entries.size())) return 0;
    return record->entries[slot].value;
}

IBase* CThreadLocalStorageManager::getObject(int slot) {
    const ThreadRecord* record = currentRecord();
    if (!record || slot < 0 || slot >= static_cast<int>(record->entries.size())) return nullptr;
    return record->entries[slot].object.get();
}

void CThreadLocalStorageManager::setValue(int slot, int value) {
    getThreadData(slot, "setValue").entries[slot].value = value;
}

void CThreadLocalStorageManager::setObject(int slot, IBase* object) {
    getThreadData(slot, "setObject").entries[slot].object = P<IBase>(object);
}

CThreadLocalStorageManager::ThreadRecord& CThreadLocalStorageManager::getThreadData(int slot,
                                                                                    const char* method) {
    ThreadRecord* record = currentRecord();
    // Once the record reaches the slot, a setter needs neither the lock nor a search.
    if (record && slot >= 0 && slot < static_cast<int>(record->entries.size())) return *record;
    std::list<ThreadRecord> leftovers;
    CMutexLock lock(mutex_);
    if (slot < 0 || slot >= slotCount_) throw CInvalidArgError("slot", method, this, nullptr);
    if (!record) {
        const std::uint64_t id = currentThreadId();
        // A record with this id is left by an ended thread whose id the system gave to this one.
        for (auto it = records_.begin(); it != records_.end();) {
            // Taken before the splice, which moves the node into leftovers, where stepping on from
            // it would walk the wrong list.
            const auto next = std::next(it);
            if (it->threadId == id) leftovers.splice(leftovers.end(), records_, it);
            it = next;
        }
        record = &records_.emplace_front(id);
        osSlot_->setValue(record);
    }
    // This can only grow the entries, as their size <= slot < slotCount_ here: with 1 entry, slot
    // 2 and 5 slots allocated, it makes 5. It needs the lock because freeSlot() and
    // releaseThread() walk other threads' entries.
    if (slot >= static_cast<int>(record->entries.size())) record->entries.resize(slotCount_);
    return *record;
}

void CThreadLocalStorageManager::releaseThread(std::uint64_t threadId) {
    std::list<ThreadRecord> freed;
    std::vector<P<IBase>> released;
    CMutexLock lock(mutex_);
    if (threadId == callingThread) threadId = currentThreadId();
    const ThreadRecord* own = currentRecord();
    for (auto it = records_.begin(); it != records_.end();) {
        const auto next = std::next(it);
        if (it->threadId == threadId) {
            // The caller's own record can go whole once its OS slot is cleared; its next setter
            // builds a new one.
            if (&*it == own) {
                osSlot_->setValue(nullptr);
                freed.splice(freed.end(), records_, it);
            } else {
                // Another thread's OS slot cannot be cleared from here and may still point to this
                // record, so the record stays in the list and only its contents go.
                for (Entry& entry : it->entries) {
                    entry.value = 0;
                    released.push_back(std::move(entry.object));
                }
            }
        }
        it = next;
    }
}

const P<CThreadLocalStorageManager>& CThreadLocalStorageManager::get() {
    return globalObject<CThreadLocalStorageManager,
                        createInstance<CThreadLocalStorageManager, CThreadLocalStorageManager>>();
}

CThreadLocalStorage::CThreadLocalStorage() : CThreadLocalStorage(CThreadLocalStorageManager::get()) {}

// The slot is drawn from manager_, so the class must declare manager_ before slot_.
CThreadLocalStorage::CThreadLocalStorage(const P<CThreadLocalStorageManager>& manager)
    : manager_(manager), slot_(manager_->allocSlot()) {}

CThreadLocalStorage::~CThreadLocalStorage() {
    manager_->freeSlot(slot_);
}

void CThreadLocalStorage::setValue(int value) {
    manager_->setValue(slot_, value);
}

int CThreadLocalStorage::getValue() {
    return manager_->getValue(slot_);
}

void CThreadLocalStorage::setObject(IBase* object) {
    manager_->setObject(slot_, object);
}

IBase* CThreadLocalStorage::getObject() {
    return manager_->getObject(slot_);
}

const P<CThreadLocalStorage>& CThreadLocalStorage::get() {
    return globalObject<CThreadLocalStorage, createInstance<CThreadLocalStorage, CThreadLocalStorage>>();
}

}  // namespace vora
