#include "vora/win32/files/CDiskIOStream.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>

#include "vora/core/errors.h"
#include "vora/core/queryInterface.h"
#include "vora/streams/IStreamFactory.h"
#include "vora/system/IPathes.h"
#include "vora/system/IThreadManager.h"
#include "vora/text/CStringFormat.h"
#include "vora/text/stringConv.h"
#include "vora/uri/IURI.h"
#include "vora/win32/base/win32Error.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {

namespace {

/// How often a writer that keeps others from writing tries again after a sharing violation, and
/// how long it waits before each try: at most 3 seconds in all.
constexpr int sharingRetries = 12;
constexpr int sharingRetryMilliseconds = 250;

const String nullString{nullStringTag};

CInvalidArgError unnamedInvalidArgument() {
    return CInvalidArgError(nullString, nullString, nullptr, nullptr);
}

DWORD shareFlags(int shareMode) {
    switch (shareMode) {
        case IStreamFactory::shareNone:
            return 0;
        case IStreamFactory::shareRead:
            return FILE_SHARE_READ;
        case IStreamFactory::shareReadWrite:
            // Deleting an open file is shared from Windows 2000 on.
            return FILE_SHARE_READ | FILE_SHARE_WRITE |
                   (isOSVersionAtLeast(5, 0, -1, -1) ? FILE_SHARE_DELETE : 0);
        default:
            throw unnamedInvalidArgument();
    }
}

DWORD creationDisposition(int creation) {
    switch (creation) {
        case IStreamFactory::openExisting:
            return OPEN_EXISTING;
        case IStreamFactory::createAlways:
            return CREATE_ALWAYS;
        case IStreamFactory::replaceOnClose:
            // The file being replaced is only opened, to meet the waits and errors that
            // createAlways meets; the new file beside it is made with CREATE_NEW.
            return OPEN_EXISTING;
        case IStreamFactory::openOrCreate:
            return OPEN_ALWAYS;
        default:
            throw unnamedInvalidArgument();
    }
}

DWORD desiredAccess(int access) {
    return ((access & CDiskIOStream::accessRead) ? GENERIC_READ : 0) |
           ((access & CDiskIOStream::accessWrite) ? GENERIC_WRITE : 0);
}

void checkCount(int count, const char* argument, const IBase* stream) {
    if (count < 0) throw CInvalidArgError(argument, nullString, stream, nullptr);
}

/// The last error of a failed call, thrown as the library's error.
[[noreturn]] void throwLastError() {
    throwWin32Error(GetLastError(), nullString, nullptr);
}

/// The file, or the error of the last try to open it.
struct Opened {
    UniqueHandle file;
    DWORD error = ERROR_SUCCESS;
};

/// Opens the file, trying again after each sharing violation while retries are left.
Opened openFile(const String& path, DWORD access, DWORD share, DWORD creation, DWORD flags, int retries) {
    const WideText widePath(path);
    for (;;) {
        Opened opened{UniqueHandle(CreateFileW(widePath, access, share, nullptr, creation, flags, nullptr)),
                      GetLastError()};
        if (opened.file || opened.error != ERROR_SHARING_VIOLATION || retries-- == 0) return opened;
        IThreadManager::get()->sleep(sharingRetryMilliseconds);
    }
}

/// The error of a file that could not be opened, naming the stream's URI.
[[noreturn]] void throwOpenError(DWORD error, IURI* uri) {
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) throw CFileNotFoundError(uri);
    if (error == ERROR_ACCESS_DENIED) throw CFileAccessDeniedError(uri);
    throwWin32Error(error, nullString, nullptr);
}

/// Tries to find a free name for the new file of a replacing stream.
constexpr int replacementNameAttempts = 100;

/// The new file of a replacing stream, made beside the file it replaces under a name of its own.
Opened createReplacement(const String& replacedPath, DWORD access, String& newPath) {
    static std::atomic<std::uint32_t> counter{0};
    Opened created;
    for (int attempt = 0; attempt < replacementNameAttempts; ++attempt) {
        // Process, time and a count: two writers of one file, in this process or another, draw
        // different names, and a name left by a writer that died is passed over.
        const std::uint32_t value =
            (GetCurrentProcessId() << 16) ^ GetTickCount() ^ (counter.fetch_add(1) * 0x9E3779B9u);
        CStringFormat name("%s.~%08X.tmp");
        name << replacedPath;
        name.doInt(value, false);
        newPath = name.toString();
        created = Opened{UniqueHandle(CreateFileW(WideText(newPath), access, 0, nullptr, CREATE_NEW,
                                                  FILE_ATTRIBUTE_NORMAL, nullptr)),
                         GetLastError()};
        if (created.file || (created.error != ERROR_FILE_EXISTS && created.error != ERROR_ALREADY_EXISTS))
            break;
    }
    if (!created.file) newPath = String();
    return created;
}

}  // namespace

class CDiskIOStream::CMarker final : public CObject, public virtual IMarker {
public:
    explicit CMarker(std::int64_t position) : position_(position) {}
    std::int64_t getPosition() override { return position_; }
    /// A marker holds nothing that could go stale.
    void invalidate() override {}

private:
    const std::int64_t position_;
};

CDiskIOStream::CDiskIOStream(IURI* uri, int shareMode, int creation, int access, bool deleteOnClose)
    : uri_(uri ? uri->clone() : P<IURI>()), mutex_(createMutex()) {
    if (!uri) throw CFileNotFoundError();
    if ((uri->hasScheme() && !uri->isScheme("file")) || !uri->hasPath()) throw CFileNotFoundError(uri);
    const DWORD share = shareFlags(shareMode);
    const DWORD disposition = creationDisposition(creation);
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (deleteOnClose ? FILE_FLAG_DELETE_ON_CLOSE : 0);
    const String path = IPathes::get()->uriToPath(uri, IPathes::otherSchemesAsText);
    // Only a writer that keeps others from writing waits for another holder of the file.
    const bool waits = (access & accessWrite) && shareMode != IStreamFactory::shareReadWrite;

    if (creation == IStreamFactory::replaceOnClose) {
        if (deleteOnClose) throw unnamedInvalidArgument();
        // The file that is there must be one that createAlways could replace, now: none that the
        // system keeps createAlways from replacing, opened as createAlways would open it, after the
        // same waits, and closed again untouched.
        constexpr DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                               FILE_ATTRIBUTE_DIRECTORY;
        const DWORD attributes = GetFileAttributesW(WideText(path));
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kept)) throw CFileAccessDeniedError(uri);
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            const Opened old =
                openFile(path, desiredAccess(access), share, disposition, flags, waits ? sharingRetries : 0);
            if (!old.file) throwOpenError(old.error, uri);
        }
        String newPath;
        Opened created = createReplacement(path, desiredAccess(access), newPath);
        if (!created.file) throwOpenError(created.error, uri);
        file_ = std::move(created.file);
        replacedPath_ = path;
        newPath_ = newPath;
        return;
    }

    Opened opened =
        openFile(path, desiredAccess(access), share, disposition, flags, waits ? sharingRetries : 0);
    if (!opened.file) throwOpenError(opened.error, uri);
    file_ = std::move(opened.file);
}

CDiskIOStream::~CDiskIOStream() {
    // Released without close: what was written may not be the whole text.
    discardReplacement();
}

void CDiskIOStream::discardReplacement() noexcept {
    if (newPath_->isEmpty()) return;
    file_.reset();
    DeleteFileW(WideText(newPath_));
    newPath_ = String();
    replacedPath_ = String();
}

HANDLE CDiskIOStream::openHandle() const {
    if (!file_) throw CStreamClosedError();
    return file_.get();
}

std::int64_t CDiskIOStream::move(std::int64_t distance, DWORD method) {
    const CMutexLock lock(mutex_);
    LARGE_INTEGER to{};
    to.QuadPart = distance;
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(openHandle(), to, &position, method)) throwLastError();
    return position.QuadPart;
}

std::int64_t CDiskIOStream::getPosition() {
    return move(0, FILE_CURRENT);
}

std::int64_t CDiskIOStream::getSize() {
    const CMutexLock lock(mutex_);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(openHandle(), &size)) throwLastError();
    return size.QuadPart;
}

bool CDiskIOStream::isClosed() {
    const CMutexLock lock(mutex_);
    return !file_;
}

void CDiskIOStream::close() {
    const CMutexLock lock(mutex_);
    if (newPath_->isEmpty() || !file_) {
        file_.reset();
        return;
    }
    if (spoiled_ || !FlushFileBuffers(file_.get())) {
        const DWORD error = spoiled_ ? ERROR_SUCCESS : GetLastError();
        discardReplacement();
        // A failed write has been reported already; a failed flush is reported here.
        if (error != ERROR_SUCCESS) throwWin32Error(error, nullString, nullptr);
        return;
    }
    file_.reset();
    // One step, written through: the file is the old one or the new one, never a part of either.
    // Another holder of the old file may keep the step from happening for a while.
    constexpr DWORD replacing = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    DWORD error = ERROR_SUCCESS;
    for (int retries = sharingRetries;; --retries) {
        if (MoveFileExW(WideText(newPath_), WideText(replacedPath_), replacing)) {
            newPath_ = String();
            replacedPath_ = String();
            return;
        }
        error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION || retries == 0) break;
        IThreadManager::get()->sleep(sharingRetryMilliseconds);
    }
    discardReplacement();
    throwOpenError(error, uri_.get());
}

P<IURI> CDiskIOStream::getURI() {
    return uri_;
}

int CDiskIOStream::read(void* buffer, int length) {
    const CMutexLock lock(mutex_);
    const HANDLE file = openHandle();
    checkCount(length, "length", this);
    DWORD count = 0;
    if (!ReadFile(file, buffer, static_cast<DWORD>(length), &count, nullptr)) throwLastError();
    return static_cast<int>(count);
}

int CDiskIOStream::readFully(void* buffer, int length) {
    if (read(buffer, length) != length) throw CEndOfStreamError();
    return length;
}

int CDiskIOStream::skipFully(int count) {
    checkCount(count, "count", this);
    seekRelative(count);
    return count;
}

int CDiskIOStream::skip(int count) {
    const CMutexLock lock(mutex_);
    checkCount(count, "count", this);
    // A position past the end leaves nothing to skip; it never moves back.
    const std::int64_t left = std::max<std::int64_t>(getSize() - getPosition(), 0);
    const int skipped = static_cast<int>(std::min<std::int64_t>(count, left));
    seekRelative(skipped);
    return skipped;
}

bool CDiskIOStream::isEof() {
    return getPosition() >= getSize();
}

void CDiskIOStream::write(const void* data, int length) {
    const CMutexLock lock(mutex_);
    const HANDLE file = openHandle();
    checkCount(length, "length", this);
    DWORD written = 0;
    // Whatever stops the write, a replacing stream's new file no longer holds the whole text.
    const bool spoiledBefore = std::exchange(spoiled_, true);
    if (!WriteFile(file, data, static_cast<DWORD>(length), &written, nullptr)) throwLastError();
    // A full disk may take part of the bytes and report success; what is missing would be lost.
    if (written != static_cast<DWORD>(length)) {
        throw CStreamError(String("Only ") + intToString(static_cast<int>(written)) + " of " +
                               intToString(length) + " bytes could be written to '%URI%'.",
                           uri_.get());
    }
    spoiled_ = spoiledBefore;
}

void CDiskIOStream::flush() {
    const CMutexLock lock(mutex_);
    if (!FlushFileBuffers(openHandle())) {
        spoiled_ = true;
        throwLastError();
    }
}

void CDiskIOStream::seek(std::int64_t position) {
    move(position, FILE_BEGIN);
}

void CDiskIOStream::seekFromEnd(std::int64_t offset) {
    move(offset, FILE_END);
}

void CDiskIOStream::seekRelative(std::int64_t offset) {
    move(offset, FILE_CURRENT);
}

P<IStreamMarker> CDiskIOStream::createMarker() {
    return newObject<CMarker>(getPosition());
}

void CDiskIOStream::resetToMarker(IStreamMarker* marker) {
    if (!marker) throw CInvalidArgError("marker", "resetToMarker", this, nullptr);
    IMarker* own = queryInterface<IMarker>(marker);
    if (!own) throw CCastError(marker, typeid(IMarker));
    seek(own->getPosition());
}

}  // namespace vora::win32
