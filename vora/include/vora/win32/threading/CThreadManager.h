#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "vora/core/CObject.h"
#include "vora/system/IThreadManager.h"

namespace vora::win32 {

/// One thread of a system-wide snapshot, as the search for the main thread sees it.
struct SnapshotThread {
    std::uint32_t threadId;
    std::uint32_t processId;
    /// The creation time as a FILETIME count; 0 when it could not be read.
    std::uint64_t creationTime;
};

/// The id of the process's oldest thread among those whose creation time is known, 0 when there is
/// none. Of threads made at the same time the first listed wins.
std::uint32_t findMainThread(std::span<const SnapshotThread> threads, std::uint32_t processId);

/// The Windows thread service. It finds the main thread on the first question and keeps its id for
/// its own life; concurrent first questions each search and store the same id.
class CThreadManager final : public CObject, public virtual IThreadManager {
public:
    P<IThread> createThread(const BoundCall& runnable) override;
    void yield(bool longer) override;
    void sleep(int milliseconds) override;
    std::int64_t getCurrentThreadId() override;
    bool isMainThread() override;

private:
    /// 0 until a search found a thread; a search that finds none is repeated on the next question.
    std::atomic<std::uint32_t> mainThreadId_{0};
};

}  // namespace vora::win32
