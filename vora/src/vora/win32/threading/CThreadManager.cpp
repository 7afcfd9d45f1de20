#include "vora/win32/threading/CThreadManager.h"

#include <windows.h>
// The Toolhelp declarations need the types of <windows.h> first.
#include <tlhelp32.h>

#include <limits>
#include <vector>

#include "vora/core/CGlobalObjFactory.h"
#include "vora/win32/base/win32Toolkit.h"
#include "vora/win32/threading/CThreadImpl.h"

namespace vora::win32 {

namespace {

constexpr BOOL alertable = TRUE;
constexpr BOOL notAlertable = FALSE;

std::uint64_t creationTimeOf(DWORD threadId) {
    const UniqueHandle thread(OpenThread(THREAD_QUERY_INFORMATION, TRUE, threadId));
    if (!thread) return 0;
    FILETIME creation{}, exit{}, kernel{}, user{};
    if (!GetThreadTimes(thread.get(), &creation, &exit, &kernel, &user)) return 0;
    return (std::uint64_t{creation.dwHighDateTime} << 32) | creation.dwLowDateTime;
}

/// Every thread of the system, with creation times read for the given process's threads only.
std::vector<SnapshotThread> snapshotThreads(DWORD processId) {
    std::vector<SnapshotThread> threads;
    const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot) return threads;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot.get(), &entry); more;
         more = Thread32Next(snapshot.get(), &entry)) {
        const bool ours = entry.th32OwnerProcessID == processId;
        threads.push_back(
            {entry.th32ThreadID, entry.th32OwnerProcessID, ours ? creationTimeOf(entry.th32ThreadID) : 0});
    }
    return threads;
}

}  // namespace

std::uint32_t findMainThread(std::span<const SnapshotThread> threads, std::uint32_t processId) {
    std::uint32_t best = 0;
    std::uint64_t bestTime = std::numeric_limits<std::uint64_t>::max();
    for (const SnapshotThread& thread : threads) {
        if (thread.processId != processId || thread.creationTime == 0) continue;
        if (thread.creationTime < bestTime) {
            best = thread.threadId;
            bestTime = thread.creationTime;
        }
    }
    return best;
}

P<IThread> CThreadManager::createThread(const BoundCall& runnable) {
    return newObject<CThreadImpl>(runnable);
}

void CThreadManager::yield(bool longer) {
    SleepEx(longer ? 1 : 0, alertable);
}

void CThreadManager::sleep(int milliseconds) {
    SleepEx(static_cast<DWORD>(milliseconds), notAlertable);
}

std::int64_t CThreadManager::getCurrentThreadId() {
    return static_cast<std::int64_t>(std::uint64_t{::GetCurrentThreadId()});
}

bool CThreadManager::isMainThread() {
    std::uint32_t mainId = mainThreadId_.load(std::memory_order_relaxed);
    if (mainId == 0) {
        const DWORD processId = GetCurrentProcessId();
        mainId = findMainThread(snapshotThreads(processId), processId);
        mainThreadId_.store(mainId, std::memory_order_relaxed);
    }
    return mainId != 0 && static_cast<std::uint64_t>(getCurrentThreadId()) == mainId;
}

P<IThreadManager>& createThreadManager(P<IThreadManager>& manager) {
    return createInstance<IThreadManager, CThreadManager>(manager);
}

}  // namespace vora::win32
