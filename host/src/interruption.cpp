/*
 * Lets one thread stop work running in another. An atomic flag is polled by the loops through
 * throwIfInterrupted, and stays set until clearInterruption. A locked list names the temporary
 * files that deleteTemporaryFiles removes; each CTemporaryFileName keeps its path listed for as
 * long as it lives.
 */
#include "zel2/host/interruption.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "zel2/host/hostError.h"

namespace zel2::host {

namespace {

std::atomic<bool> interrupted{false};

struct TemporaryFiles {
    std::mutex lock;
    std::vector<std::wstring> paths;
};

/// Never destroyed: the control handler's thread may still reach it while the process exits.
TemporaryFiles& temporaryFiles() {
    static TemporaryFiles* const files = new TemporaryFiles;
    return *files;
}

}  // namespace

void requestInterruption() noexcept {
    interrupted = true;
}

bool interruptionRequested() noexcept {
    return interrupted;
}

void clearInterruption() noexcept {
    interrupted = false;
}

void throwIfInterrupted() {
    if (interrupted) throwHostError(L"interrupted");
}

void deleteTemporaryFiles() noexcept {
    TemporaryFiles& files = temporaryFiles();
    const std::lock_guard hold(files.lock);
    // The names stay listed, and a file that cannot be deleted is passed over so that the rest
    // still get their turn.
    for (const std::wstring& path : files.paths) DeleteFileW(path.c_str());
}

CTemporaryFileName::CTemporaryFileName(std::wstring path) : path_(std::move(path)) {
    TemporaryFiles& files = temporaryFiles();
    const std::lock_guard hold(files.lock);
    files.paths.push_back(path_);
}

CTemporaryFileName::~CTemporaryFileName() {
    TemporaryFiles& files = temporaryFiles();
    const std::lock_guard hold(files.lock);
    const auto found = std::find(files.paths.begin(), files.paths.end(), path_);
    // Removes one entry only, so a second object holding the same path keeps its own.
    if (found != files.paths.end()) files.paths.erase(found);
}

}  // namespace zel2::host
