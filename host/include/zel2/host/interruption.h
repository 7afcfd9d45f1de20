#pragma once

#include <string>

// An interrupted run (Ctrl-C, Ctrl-Break, a closed console) ends without leaving a temporary file
// beside its output. The console's control handler asks for the end; the writing loops look between
// chunks and frames, and unwind, which deletes their temporary files. Files named here are deleted
// also when the loops cannot unwind in time. Any thread may call these.
namespace zel2::host {

/// The status of a run that was interrupted, as a shell gives a program ended by SIGINT.
inline constexpr int exitInterrupted = 130;

/// Asks the writing loops to stop; what the console's control handler calls.
void requestInterruption() noexcept;
bool interruptionRequested() noexcept;
/// Forgets the request, for a caller that handled it and goes on (a test).
void clearInterruption() noexcept;
/// Throws vora::CError saying that the run was interrupted, once it has been asked to stop.
void throwIfInterrupted();
/// Deletes every temporary file still named; what the handler does when the loops do not unwind in
/// time. A file another handle keeps open is deleted once that handle closes.
void deleteTemporaryFiles() noexcept;

/// Names a temporary file for deleteTemporaryFiles while it lives.
class CTemporaryFileName {
public:
    explicit CTemporaryFileName(std::wstring path);
    ~CTemporaryFileName();
    CTemporaryFileName(const CTemporaryFileName&) = delete;
    CTemporaryFileName& operator=(const CTemporaryFileName&) = delete;

private:
    const std::wstring path_;
};

}  // namespace zel2::host
