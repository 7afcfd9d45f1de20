#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "vora/core/CObject.h"
#include "vora/core/IMutex.h"
#include "vora/core/IThreadLocalStorage.h"
#include "vora/core/P.h"

namespace vora {

class ISimpleThreadLocalStorage;
class IThreadManager;

/// Gives each thread its own values in any number of numbered slots over one thread-local index of
/// the operating system. It keeps one record per thread that has stored something, keyed by the
/// thread's id; a thread reads and writes only its own record, and reads take no lock. The
/// mutex guards the list of records, the slot numbers and the growing of a record. A registry
/// singleton, but any number may be made; each owns its records and index.
class CThreadLocalStorageManager final : public CObject {
public:
    /// Passed to releaseThread for the calling thread.
    static constexpr std::uint64_t callingThread = ~std::uint64_t{0};

    CThreadLocalStorageManager();
    /// Releases every record's objects; runs when no thread uses the manager any more.
    ~CThreadLocalStorageManager() override;
    CThreadLocalStorageManager(const CThreadLocalStorageManager&) = delete;
    CThreadLocalStorageManager& operator=(const CThreadLocalStorageManager&) = delete;

    /// A new slot number. A freed number below the highest one in use is not handed out again.
    int allocSlot();
    /// Clears the slot in every thread, then frees its number.
    void freeSlot(int slot);
    /// 0 and null for a thread that stored nothing in the slot; neither creates a record.
    int getValue(int slot);
    IBase* getObject(int slot);
    void setValue(int slot, int value);
    /// Takes a reference to the new object and releases the old one.
    void setObject(int slot, IBase* object);
    /// Releases the objects of a thread; a later store on that thread starts from empty slots. The
    /// calling thread's record is freed; another thread's is emptied but kept, since that thread
    /// still finds it through its index. Releasing a thread that is storing at the same moment is
    /// the caller's fault.
    void releaseThread(std::uint64_t threadId);

    static const P<CThreadLocalStorageManager>& get();

private:
    struct Entry {
        int value = 0;
        P<IBase> object;
    };
    struct ThreadRecord {
        explicit ThreadRecord(std::uint64_t id) : threadId(id) {}
        std::uint64_t threadId;
        /// Indexed by slot number; grown to the slot count when a slot beyond it is written.
        std::vector<Entry> entries;
    };

    /// The calling thread's record, made or grown so that it has an entry for slot. A number that
    /// is not a slot is refused with CInvalidArgError naming the method.
    ThreadRecord& getThreadData(int slot, const char* method);
    ThreadRecord* currentRecord();
    std::uint64_t currentThreadId();

    P<ISimpleThreadLocalStorage> osSlot_;
    P<IMutex> mutex_;
    P<IThreadManager> threadManager_;
    /// Newest first; a record's address is what the thread's index holds, so records never move.
    std::list<ThreadRecord> records_;
    int slotCount_ = 0;
    /// One flag for each freed number below the slot count.
    std::vector<unsigned char> freedSet_;
};

/// One slot of a manager; its number is freed, and cleared in every thread, when it goes. Any
/// thread may use it.
class CThreadLocalStorage final : public CObject, public virtual IThreadLocalStorage {
public:
    /// A slot of the process-wide manager.
    CThreadLocalStorage();
    explicit CThreadLocalStorage(const P<CThreadLocalStorageManager>& manager);
    ~CThreadLocalStorage() override;
    CThreadLocalStorage(const CThreadLocalStorage&) = delete;
    CThreadLocalStorage& operator=(const CThreadLocalStorage&) = delete;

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
