#pragma once

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/IMutex.h"
#include "vora/core/IThreadLocalStorage.h"
#include "vora/core/P.h"

namespace vora {

class ISimpleThreadLocalStorage;
class IThreadManager;

/// Gives each thread its own values in any number of numbered slots over one thread-local index of
/// the operating system. It keeps one record per thread that has stored something; a thread reads
/// and writes only its own record, without a lock. A registry singleton.
class CThreadLocalStorageManager final : public CObject {
public:
    /// Passed to releaseThread for the calling thread.
    static constexpr std::uint64_t callingThread = ~std::uint64_t{0};

    CThreadLocalStorageManager();
    ~CThreadLocalStorageManager() override;

    int allocSlot();
    /// Clears the slot in every thread, then frees its number.
    void freeSlot(int slot);
    int getValue(int slot);
    IBase* getObject(int slot);
    void setValue(int slot, int value);
    void setObject(int slot, IBase* object);
    /// Frees the record of a thread, releasing its objects; a later store on that thread starts anew.
    void releaseThread(std::uint64_t threadId);

    static const P<CThreadLocalStorageManager>& get();

private:
    struct Entry;
    struct ThreadRecord;

    ThreadRecord* getThreadData(int slot);
    ThreadRecord* currentRecord();

    P<ISimpleThreadLocalStorage> osSlot_;
    P<IMutex> mutex_;
    P<IThreadManager> threadManager_;
    ThreadRecord* records_ = nullptr;
    int slotCount_ = 0;
    unsigned char* freedSet_ = nullptr;
    int freedSetSize_ = 0;
};

/// One slot of the manager; its number is freed, and cleared in every thread, when it goes.
class CThreadLocalStorage final : public CObject, public virtual IThreadLocalStorage {
public:
    CThreadLocalStorage();
    ~CThreadLocalStorage() override;

    void setValue(int value) override;
    int getValue() override;
    void setObject(IBase* object) override;
    IBase* getObject() override;

    /// The slot that holds the exceptions' per-thread text buffers.
    static const P<CThreadLocalStorage>& get();

private:
    P<CThreadLocalStorageManager> manager_;
    int slot_;
};

}  // namespace vora
