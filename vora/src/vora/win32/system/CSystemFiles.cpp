// The system service's operations on files.

#include <windows.h>

#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vora/core/errors.h"
#include "vora/core/queryInterface.h"
#include "vora/files/IFileInformation.h"
#include "vora/files/IFileObject.h"
#include "vora/files/IFileSystemManager.h"
#include "vora/files/IFileSystemVolume.h"
#include "vora/files/IProgressListener.h"
#include "vora/streams/IInStream.h"
#include "vora/streams/IOutStream.h"
#include "vora/streams/IStreamManager.h"
#include "vora/text/CStringFormat.h"
#include "vora/text/IStringLocalizer.h"
#include "vora/text/StringArgs.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/uri/IURI.h"
#include "vora/values/CMersenneTwisterRandomNumberGenerator.h"
#include "vora/win32/base/win32Error.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/base/win32Toolkit.h"
#include "vora/win32/files/CFileTimes.h"
#include "vora/win32/files/IWin32FileSystemVolume.h"
#include "vora/win32/system/CSystem.h"
#include "vora/win32/system/reservedNames.h"

namespace vora::win32 {

namespace {

constexpr DWORD noSharing = 0;
constexpr int shortestPoll = 100;

/// The characters that Windows takes in no file name, besides the controls and "/".
constexpr std::u32string_view forbiddenInNames = U"<>:\"\\|?*";
constexpr CodePoint slash = '/';
constexpr CodePoint colon = ':';
constexpr CodePoint delete_ = 0x7F;

/// The text with every character that keep refuses written as replacement, or as the escapes of
/// its UTF-8 bytes where replacement is the null string; then without trailing blanks and dots and
/// without leading blanks, which Windows drops or refuses.
template <class Keep>
String cleanText(const String& text, const String& replacement, Keep keep) {
    std::u32string cleaned;
    const auto append = [&cleaned](const String& part) {
        StringPosition at = startPosition;
        for (int i = 0; i < part->getLength(); ++i) cleaned.push_back(part->nextChar(at));
    };
    StringPosition at = startPosition;
    for (int index = 0; index < text->getLength(); ++index) {
        const CodePoint c = text->nextChar(at);
        const bool forbidden =
            c < 32 || c == delete_ || forbiddenInNames.find(c) != std::u32string_view::npos;
        if (keep(c, index, forbidden)) {
            cleaned.push_back(c);
        } else {
            append(replacement->isNull() ? CURI::encodeCodePoint(c) : replacement);
        }
    }
    static_assert(sizeof(char32_t) == sizeof(unsigned int));
    const String result(reinterpret_cast<const unsigned int*>(cleaned.c_str()));
    Latin1CharArrayArg trailing{" .", -1};
    return String(result->trimEndAny(trailing))->trimStart(CodePoint(' '));
}

/// Whether text may stand in a file's name as it is: it holds no separator and nothing else that
/// Windows refuses in a name, so a name made of it stays in its folder.
bool fitsInAName(const String& text) {
    StringPosition at = startPosition;
    for (int index = 0; index < text->getLength(); ++index) {
        const CodePoint c = text->nextChar(at);
        if (c < 32 || c == delete_ || c == slash || forbiddenInNames.find(c) != std::u32string_view::npos)
            return false;
    }
    return true;
}

/// The prefix and suffix of a unique name, refused unless each fits in a name.
void checkNameParts(const String& prefix, const String& suffix, const char* method) {
    if (!fitsInAName(prefix)) throw CInvalidArgError("prefix", method, nullptr, nullptr);
    if (!fitsInAName(suffix)) throw CInvalidArgError("suffix", method, nullptr, nullptr);
}

/// A unique name of prefix, the value as eight upper-case hexadecimal digits, and suffix; one
/// that would name a device is cleaned as cleanFileName cleans it.
String uniqueName(const String& prefix, std::uint32_t value, const String& suffix) {
    CStringFormat name("%s%08X%s");
    name << prefix;
    name.doInt(value, false);
    name << suffix;
    return cleanReservedDeviceName(name.toString(), "_");
}

/// Tries of createUniqueFile and createUniqueFolder before they give up.
constexpr int uniqueNameAttempts = 10000;
/// Tries to find a free name beside a folder that a replacing move sets aside.
constexpr int asideNameAttempts = 100;
/// The buffer of makeLocalCopy.
constexpr int localCopyBufferSize = 65535;
/// makeLocalCopy numbers a taken name with a number below this.
constexpr std::uint32_t localCopyNumbers = 100000;
/// How long makeLocalCopy waits when the source has nothing yet.
constexpr DWORD emptyReadPause = 250;
constexpr DWORD associationLength = MAX_PATH;

const String nullString{nullStringTag};

/// The URI of name inside folder; the name is one segment, whatever it holds.
P<IURI> childURI(IURI* folder, const String& name) {
    const P<IURI> child =
        newObject<CURI>(nullString, name, nullString, nullString, nullString, nullString, nullString);
    child->resolve(folder);
    return child;
}

/// The folder URI of uri: itself when it ends with "/", else with "/" added to its path, so that
/// what is made "in" it is not made beside it.
P<IURI> asFolderURI(IURI* uri) {
    if (uri->isDirectory()) return P<IURI>(uri);
    return newObject<CURI>(uri->getScheme(), (uri->hasPath() ? uri->getPath() : String()) + "/",
                           uri->hasHost() ? uri->getHost() : nullString, uri->getPortString(),
                           uri->getUserInfo(), uri->getQuery(), uri->getFragment());
}

/// Who a path is on disk: the volume and the file's index there. Two paths of one file or folder,
/// whatever their spelling, have the same identity.
struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityOf(const String& path) {
    const UniqueHandle file(CreateFileW(WideText(path), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file || !GetFileInformationByHandle(file.get(), &information)) return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                        information.nFileIndexLow};
}

bool isSameFile(const String& one, const String& other) {
    const std::optional<FileIdentity> first = identityOf(one);
    return first && first == identityOf(other);
}

bool isSeparator(CodePoint c) {
    return c == '\\' || c == '/';
}

/// The folders that hold path, the innermost first, up to its drive's root or its share; each
/// without a final separator but the root.
std::vector<String> ancestorsOf(const String& path) {
    std::vector<String> ancestors;
    int end = path->getLength();
    while (end > 0 && isSeparator(path->charAt(end - 1))) --end;
    while (end > 0) {
        while (end > 0 && !isSeparator(path->charAt(end - 1))) --end;
        if (end == 0) break;
        const String parent = path.slice(0, end - 1);
        // "C:" alone is the drive's current folder, not its root; "\\?\C:" is the volume itself.
        if (parent->endsWith(":")) {
            ancestors.push_back(parent + "\\");
            break;
        }
        if (parent->isEmpty() || parent->endsWith("\\")) break;
        ancestors.push_back(parent);
        --end;
    }
    return ancestors;
}

/// Whether the folder at path holds inner, at any depth, as the disk sees them.
bool holds(const String& folder, const String& inner) {
    const std::optional<FileIdentity> outer = identityOf(folder);
    if (!outer) return false;
    for (const String& ancestor : ancestorsOf(inner))
        if (identityOf(ancestor) == outer) return true;
    return false;
}

[[noreturn]] void throwMoveFileError(const String& source, const String& destination, DWORD code) {
    CStringFormat codeText(" (Code: %d, %s)");
    codeText.doInt(code, false);
    codeText << getErrorText(code);
    throw CFileError(localize("vora.CSystem.MoveFileFailed", "Error moving file '%SRC%' to '%DEST%'.")
                         .replace("%SRC%", source)
                         .replace("%DEST%", destination) +
                     codeText.toString());
}

[[noreturn]] void throwMoveFolderError(IURI* source, IURI* destination) {
    throw CFileError(localize("vora.CSystem.MoveFolderFailed", "Error moving folder '%SRC%' to '%DEST%'.")
                         .replace("%SRC%", source->toString())
                         .replace("%DEST%", destination->toString()));
}

bool isExistsError(DWORD code) {
    return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
}

/// The copy loop of makeLocalCopy; false when the listener stopped it. A source that has nothing
/// yet is asked again after a pause.
bool copyForLocalCopy(IInStream& in, IOutStream& out, IProgressListener* listener, const String& name) {
    const auto buffer = std::make_unique_for_overwrite<std::byte[]>(localCopyBufferSize);
    while (!in.isEof()) {
        const int count = in.read(buffer.get(), localCopyBufferSize);
        if (count < 0) throw CException("Input stream read error", nullString);
        if (count == 0) {
            Sleep(emptyReadPause);
            continue;
        }
        if (listener && !listener->onFileProgress(name, in.getPosition(), in.getSize())) return false;
        out.write(buffer.get(), count);
    }
    return true;
}

/// Passes a copy's progress on and remembers whether the listener asked to stop.
class CStopWatch final : public CObject, public virtual IProgressListener {
public:
    explicit CStopWatch(IProgressListener* listener) : listener_(listener) {}

    bool onProgress(std::int64_t done, std::int64_t total) override {
        return keep(listener_->onProgress(done, total));
    }
    bool onFileProgress(const String& name, std::int64_t done, std::int64_t total) override {
        return keep(listener_->onFileProgress(name, done, total));
    }
    bool stopped() const { return stopped_; }

private:
    bool keep(bool goOn) {
        if (!goOn) stopped_ = true;
        return goOn;
    }

    P<IProgressListener> listener_;
    bool stopped_ = false;
};

}  // namespace

bool CSystem::fileExists(IURI* uri) {
    if (!uri || uri->isScheme("file")) return pathes_->fileExists(uri);
    return IFileSystemManager::get()->fileExists(uri);
}

bool CSystem::folderExists(IURI* uri) {
    if (!uri || uri->isEmpty()) return false;
    if (!uri->isScheme("file")) return IFileSystemManager::get()->folderExists(uri);
    String path = uriToPath(uri, IPathes::fileSchemeOnly);
    // The empty path would ask for the current drive's root.
    if (path->isEmpty()) return false;
    if (!path->startsWith("\\\\?\\", 0)) {
        // Asked for as "<path>\.", so that the answer is the same with or without a final separator.
        if (!path->endsWith("\\") && !path->endsWith("/")) path += "\\";
        path += ".";
    } else if (path->endsWith("\\") && !path->endsWith(":\\")) {
        // The long-path form takes no dot segment; only a drive's root keeps its separator.
        path = path.slice(0, path->getLength() - 1);
    }
    const DWORD attributes = GetFileAttributesW(WideText(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::int64_t CSystem::getFileSize(IURI* uri) {
    if (uri && !uri->isScheme("file")) return IFileSystemManager::get()->getFileSize(uri);
    const String path = uriToPath(uri, IPathes::fileSchemeOnly);
    // Asked of the name itself, not through a search, so that "*" and "?" match nothing; a folder
    // is no file, as for fileExists.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path->isEmpty() || !GetFileAttributesExW(WideText(path), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw CFileNotFoundError(uri);
    }
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 |
                                     data.nFileSizeLow);
}

P<IFileSystem> CSystem::fileSystemFor(IURI* uri) {
    if (uri->isScheme("file")) return fileSystem_;
    return IFileSystemManager::get();
}

std::uint32_t CSystem::drawRandom() {
    const CMutexLock lock(randomLock_);
    return CMersenneTwisterRandomNumberGenerator::get()->nextValue();
}

void CSystem::shellOpen(IURI* uri) {
    const WideText path(uriToPath(uri, IPathes::otherSchemesAsText));
    ShellExecuteW(nullptr, L"open", path, nullptr, nullptr, SW_SHOWNORMAL);
}

P<IURI> CSystem::getAssociatedProgram(IURI* file) {
    const String path = pathes_->uriToPath(file, IPathes::fileSchemeOnly);
    if (path->isNull()) return nullptr;
    wchar_t program[associationLength] = {};
    DWORD length = associationLength;
    if (FAILED(AssocQueryStringW(ASSOCF_INIT_DEFAULTTOSTAR, ASSOCSTR_EXECUTABLE, WideText(path), L"open",
                                 program, &length)))
        return nullptr;
    return pathes_->pathToURI(String(static_cast<const wchar_t*>(program)).toNullTerminated());
}

P<IURI> CSystem::createTempFile(const String& prefix, const String& suffix) {
    const P<IURI> file = createUniqueFile(getTempFolder().get(), prefix, suffix);
    tempFiles_.push_back(file);
    return file;
}

void CSystem::deleteTempFiles() {
    for (const P<IURI>& file : tempFiles_)
        if (fileExists(file.get())) deleteFile(file.get());
    tempFiles_.clear();
}

P<IURI> CSystem::createUniqueFile(IURI* folder, const String& prefix, const String& suffix) {
    checkNameParts(prefix, suffix, "createUniqueFile");
    const P<IURI> base = asFolderURI(folder);
    if (!folderExists(base.get())) createFolder(base.get(), false);
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < uniqueNameAttempts; ++attempt) {
        const P<IURI> file = childURI(base.get(), uniqueName(prefix, drawRandom(), suffix));
        // The parts fit in a name, so this holds; it is asked all the same, as rebaseURI asks it.
        if (!pathes_->isSubPath(file.get(), base.get()))
            throw CInvalidArgError("prefix", "createUniqueFile", nullptr, nullptr);
        const UniqueHandle handle(CreateFileW(WideText(uriToPath(file.get(), IPathes::fileSchemeOnly)),
                                              GENERIC_READ | GENERIC_WRITE, noSharing, nullptr, CREATE_NEW,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
        if (handle) return file;
        error = GetLastError();
    }
    throwWin32Error(error, "Error creating unique file name. %ERRORDESC%", nullptr);
}

P<IURI> CSystem::createTempFolder(const String& prefix, const String& suffix) {
    return createUniqueFolder(getTempFolder().get(), prefix, suffix);
}

P<IURI> CSystem::createUniqueFolder(IURI* folder, const String& prefix, const String& suffix) {
    checkNameParts(prefix, suffix, "createUniqueFolder");
    const P<IURI> base = asFolderURI(folder);
    for (int attempt = 0; attempt < uniqueNameAttempts; ++attempt) {
        // The name is one segment, taken as it is: a "%" or "#" of the prefix is part of the name.
        const P<IURI> created = childURI(base.get(), uniqueName(prefix, drawRandom(), suffix) + "/");
        if (!pathes_->isSubPath(created.get(), base.get()))
            throw CInvalidArgError("prefix", "createUniqueFolder", nullptr, nullptr);
        try {
            // With failIfExists, so that a folder of that name that is there already is a failure.
            createFolderWithParents(created.get(), true);
            return created;
        } catch (...) {
            // Any failure counts as a taken name; the next draw tries another.
        }
    }
    throwWin32Error(ERROR_SUCCESS, "Error creating unique folder name. %ERRORDESC%", nullptr);
}

bool CSystem::waitForExclusiveAccess(IURI* uri, int timeoutMilliseconds, int pollMilliseconds,
                                     bool mustExist) {
    if (!uri->isScheme("file")) return false;
    const String path = uriToPath(uri, IPathes::fileSchemeOnly);
    const P<IURI> parent = uri->getParentURI();
    if (path->isEmpty() || !parent || uriToPath(parent.get(), IPathes::fileSchemeOnly)->isEmpty()) {
        throw CInvalidArgError(String(nullStringTag), String(nullStringTag), nullptr, nullptr);
    }
    const WideText name(path);

    const bool limited = timeoutMilliseconds >= 0;
    int remaining = timeoutMilliseconds;
    int poll = std::max(pollMilliseconds, shortestPoll);
    if (limited) poll = std::min(poll, remaining);
    for (;;) {
        UniqueHandle file(CreateFileW(name, GENERIC_READ | GENERIC_WRITE, noSharing, nullptr,
                                      mustExist ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                      nullptr));
        // Read at once: it tells whether the file was there before this attempt.
        const DWORD opened = GetLastError();
        if (file) {
            file.reset();
            // The file this attempt made goes again, through the file system like every deletion.
            if (!mustExist && opened != ERROR_ALREADY_EXISTS) deleteFile(uri);
            return true;
        }
        if (limited && (remaining <= 0 || poll <= 0)) return false;
        Sleep(static_cast<DWORD>(poll));
        if (limited) remaining -= std::max(poll, shortestPoll);
    }
}

P<IFileInformation> CSystem::getFileInformation(IURI* uri) {
    return fileSystemFor(uri)->getFileInformation(uri);
}

bool CSystem::isRemovableVolume(IURI* uri) {
    try {
        const P<IFileSystemVolume> volume = IFileSystemManager::get()->getVolume(uri);
        auto* windowsVolume = queryInterface<IWin32FileSystemVolume>(volume.get());
        return windowsVolume && windowsVolume->isRemovable(uri);
    } catch (...) {
        return false;  // a question about a volume that cannot be reached has the answer no
    }
}

void CSystem::moveFile(IURI* source, IURI* destination, bool overwrite, IProgressListener* progress) {
    if (!source->isScheme("file") || !destination->isScheme("file")) {
        IFileSystemManager::get()->moveFile(source, destination, overwrite, progress);
        return;
    }
    moveLocalFile(source, destination, overwrite, progress);
}

void CSystem::moveFile(IURI* source, IURI* destination, bool overwrite) {
    moveFile(source, destination, overwrite, nullptr);
}

void CSystem::moveLocalFile(IURI* source, IURI* destination, bool overwrite, IProgressListener* progress) {
    const P<IProgressListener> listener(progress);
    const std::int64_t size = getFileSize(source);
    const String from = uriToPath(source, IPathes::fileSchemeOnly);
    const String to = uriToPath(destination, IPathes::fileSchemeOnly);
    if (from->isNull() || to->isNull()) throw CInvalidArgError(nullString, nullString, nullptr, nullptr);
    if (listener) listener->onProgress(0, size);

    bool replace = overwrite;
    if (isSameFile(from, to)) {
        // Replacing a file by itself would be asked to delete the only copy.
        if (from->equals(to.get(), 0, -1)) throwMoveFileError(from, to, ERROR_ALREADY_EXISTS);
        // Another spelling of the same name, in other letter case: a rename, nothing to replace.
        replace = false;
    }
    // One step replaces the destination, so that a move that fails leaves it as it was. Across
    // volumes the system would copy into the destination's own name, and a copy that fails half-way
    // (on a full disk) would leave a part there or cost a replaced file its contents: such a move
    // copies beside the destination first.
    const DWORD flags = replace ? MOVEFILE_REPLACE_EXISTING : 0;
    const WideText wideFrom(from);
    const WideText wideTo(to);
    if (MoveFileExW(wideFrom, wideTo, flags)) {
        if (listener) listener->onProgress(size, size);
        return;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_NOT_SAME_DEVICE) {
        moveAcrossVolumes(from, to, replace);
        if (listener) listener->onProgress(size, size);
        return;
    }
    // The system replaces no read-only file; overwrite asks for it, as deleteFile would.
    const DWORD attributes = GetFileAttributesW(wideTo);
    if (!(replace && error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
          (attributes & FILE_ATTRIBUTE_READONLY) && !(attributes & FILE_ATTRIBUTE_DIRECTORY)))
        throwMoveFileError(from, to, error);
    SetFileAttributesW(wideTo, attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!MoveFileExW(wideFrom, wideTo, flags)) {
        const DWORD again = GetLastError();
        SetFileAttributesW(wideTo, attributes);
        if (again != ERROR_NOT_SAME_DEVICE) throwMoveFileError(from, to, again);
        moveAcrossVolumes(from, to, replace);
    }
    if (listener) listener->onProgress(size, size);
}

void CSystem::moveAcrossVolumes(const String& from, const String& to, bool replace) {
    static std::atomic<unsigned> counter{0};
    const String partial = to + ".~" + intToString(static_cast<int>(GetCurrentProcessId())) + "-" +
                           intToString(static_cast<int>(++counter)) + ".partial";
    if (!CopyFileW(WideText(from), WideText(partial), TRUE)) {
        const DWORD error = GetLastError();
        // The partial name was free unless the copy found it taken.
        if (error != ERROR_FILE_EXISTS) DeleteFileW(WideText(partial));
        throwMoveFileError(from, to, error);
    }
    const DWORD replacing = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!MoveFileExW(WideText(partial), WideText(to), replacing)) {
        DWORD error = GetLastError();
        // The system replaces no read-only file; overwrite asks for it, as deleteFile would.
        const DWORD attributes = GetFileAttributesW(WideText(to));
        const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
        if (replace && error == ERROR_ACCESS_DENIED && readOnly &&
            SetFileAttributesW(WideText(to), attributes & ~FILE_ATTRIBUTE_READONLY)) {
            if (MoveFileExW(WideText(partial), WideText(to), replacing)) error = ERROR_SUCCESS;
            if (error != ERROR_SUCCESS) {
                error = GetLastError();
                SetFileAttributesW(WideText(to), attributes);
            }
        }
        if (error != ERROR_SUCCESS) {
            SetFileAttributesW(WideText(partial), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(WideText(partial));
            throwMoveFileError(from, to, error);
        }
    }
    // The destination holds the whole file now; a source that cannot go leaves two copies, and
    // says so.
    if (!DeleteFileW(WideText(from))) throwMoveFileError(from, to, GetLastError());
}

void CSystem::moveFolder(IURI* source, IURI* destination, bool overwrite) {
    if (!source->isScheme("file") || !destination->isScheme("file")) {
        IFileSystemManager::get()->moveFolder(source, destination, overwrite);
        return;
    }
    moveLocalFolder(source, destination, overwrite);
}

void CSystem::moveLocalFolder(IURI* source, IURI* destination, bool overwrite) {
    const String from = uriToPath(source, IPathes::fileSchemeOnly);
    const String to = uriToPath(destination, IPathes::fileSchemeOnly);
    if (from->isNull() || to->isNull()) throw CInvalidArgError(nullString, nullString, nullptr, nullptr);
    if (!folderExists(source)) throwMoveFolderError(source, destination);
    const WideText wideFrom(from);
    const WideText wideTo(to);

    if (isSameFile(from, to)) {
        // Only a new spelling of the name, in other letter case, may move a folder onto itself.
        if (from->equals(to.get(), 0, -1) || !MoveFileW(wideFrom, wideTo))
            throwMoveFolderError(source, destination);
        return;
    }
    // Into its own tree, or over a folder that holds it: either would take the source with it.
    if (holds(from, to) || holds(to, from)) throwMoveFolderError(source, destination);

    if (MoveFileW(wideFrom, wideTo)) return;
    if (!overwrite || !isExistsError(GetLastError()) || !folderExists(destination))
        throwMoveFolderError(source, destination);

    // The old destination goes aside under a free name beside it, and is deleted only once the
    // source has taken its place.
    String aside;
    bool setAside = false;
    const String trimmed = to->endsWith("\\") || to->endsWith("/") ? to.slice(0, to->getLength() - 1) : to;
    for (int attempt = 0; attempt < asideNameAttempts && !setAside; ++attempt) {
        CStringFormat name("%s.~%08X");
        name << trimmed;
        name.doInt(drawRandom(), false);
        aside = name.toString();
        setAside = MoveFileW(wideTo, WideText(aside));
        if (!setAside && !isExistsError(GetLastError())) break;
    }
    if (!setAside) throwMoveFolderError(source, destination);
    if (!MoveFileW(wideFrom, wideTo)) {
        MoveFileW(WideText(aside), wideTo);
        throwMoveFolderError(source, destination);
    }
    deleteFolderTree(pathToURI(aside + "\\").get());
}

bool CSystem::copyFile(IURI* source, IURI* destination, bool overwrite, IProgressListener* progress) {
    const P<CStopWatch> watch = progress ? newObject<CStopWatch>(progress) : nullptr;
    const bool local = source->isScheme("file") && destination->isScheme("file");
    const P<IFileSystem> fileSystem = local ? fileSystem_ : P<IFileSystem>(IFileSystemManager::get());
    fileSystem->copyFile(source, destination, overwrite, watch.get());
    return !watch || !watch->stopped();
}

bool CSystem::copyFile(IURI* source, IURI* destination, bool overwrite) {
    return copyFile(source, destination, overwrite, nullptr);
}

P<IURI> CSystem::makeLocalCopy(IURI* folder, IURI* source, IProgressListener* progress) {
    if (source->getScheme()->equals("file", 0, -1)) return source->clone();
    const P<IProgressListener> listener(progress);
    CMersenneTwisterRandomNumberGenerator numbers;
    const P<IURI> base = asFolderURI(folder);
    createFolder(base.get(), false);
    const P<IFileObject> file = IFileSystemManager::get()->getFileObject(source);
    if (!file) return nullptr;

    const String name = cleanFileName(file->getName(), "_");
    P<IURI> target = childURI(base.get(), name);
    // A taken name is numbered before its extension; one without a dot gets the number at its end.
    const int firstDot = name->find(CodePoint('.'), 0).charIndex;
    const int lastDot = name->findLast(CodePoint('.'), noPosition).charIndex;
    const String stem = firstDot < 0 ? name : name.slice(0, firstDot);
    const String extension = lastDot < 0 ? String() : name.slice(lastDot, -1);
    while (fileExists(target.get())) {
        CStringFormat numbered("%s-%d%s");
        numbered << stem << static_cast<int>((numbers.nextValue() >> 1) % localCopyNumbers) << extension;
        target = childURI(base.get(), numbered.toString());
    }

    const P<IStreamFactory> streams = IStreamManager::get();
    const P<IInStream> in = streams->openInStream(source, IStreamFactory::shareRead);
    if (!in) {
        CStringFormat message("could not open in stream for local filecopy: uri: %s");
        message << source->toASCIIString();
        throw CError(message.toString(), nullString);
    }
    const P<IOutStream> out =
        streams->openOutStream(target.get(), IStreamFactory::shareNone, IStreamFactory::createAlways, false);
    if (!out) {
        CStringFormat message("could not open target out stream for local filecopy: uri: %s");
        message << target->toASCIIString();
        throw CError(message.toString(), nullString);
    }
    // Whatever ends the copy early, the target goes again: no part of a copy is left behind.
    const auto discard = [&] {
        in->close();
        out->close();
        try {
            deleteFile(target.get());
        } catch (const CException&) {
            // The copy's own failure is the one to report.
        }
    };
    bool copied = false;
    try {
        copied = copyForLocalCopy(*in, *out, listener.get(), name);
    } catch (...) {
        discard();
        throw;
    }
    if (!copied) {
        discard();
        return nullptr;
    }
    in->close();
    out->close();
    return target;
}

bool CSystem::deleteFile(IURI* uri) {
    if (!uri || uri->isEmpty()) return false;
    return fileSystemFor(uri)->deleteFile(uri, false);
}

bool CSystem::recycleFile(IURI* uri) {
    return fileSystemFor(uri)->deleteFile(uri, true);
}

bool CSystem::deleteFolder(IURI* uri) {
    if (!uri || uri->isEmpty()) return false;
    return fileSystemFor(uri)->deleteFolder(uri, false);
}

bool CSystem::deleteFolderTree(IURI* uri) {
    if (!uri || uri->isEmpty()) return false;
    return fileSystemFor(uri)->deleteFolderTree(uri, false);
}

bool CSystem::recycleFolder(IURI* uri) {
    return fileSystemFor(uri)->deleteFolder(uri, true);
}

bool CSystem::createFolder(IURI* uri, bool failIfExists) {
    return fileSystemFor(uri)->createFolder(uri, failIfExists);
}

void CSystem::createFolderWithParents(IURI* uri, bool failIfExists) {
    if (!uri) return;
    // The top of a path, whose parent is itself or none, is not made: a drive or share is there
    // or it is not.
    const auto isTop = [](IURI* folder, const P<IURI>& parent) {
        return !parent || parent->getPath()->equals(folder->getPath().get(), 0, -1);
    };
    const P<IURI> parent = uri->getParentURI();
    if (!isTop(uri, parent)) {
        if (!isTop(parent.get(), parent->getParentURI()) && !folderExists(parent.get()))
            createFolderWithParents(parent.get(), failIfExists);
        if (folderExists(parent.get())) createFolder(uri, failIfExists);
    }
    // Asked in its folder form: the file-system manager finds no folder by a URI without its "/".
    if (!folderExists(asFolderURI(uri).get())) {
        // A parent that could not be made leaves the folder missing: the caller learns it here, not
        // from a later use of a folder that is not there.
        throw CError(localize("vora.CFileSystem.CreateFolderFailed", "Error creating folder '%DIR%' (%MSG%).")
                         .replace("%DIR%", asFolderURI(uri)->toString())
                         .replace("%MSG%", getErrorText(ERROR_PATH_NOT_FOUND)),
                     nullString);
    }
}

P<IFileTimes> CSystem::getFileTimes(IURI* uri) {
    return newObject<CFileTimes>(uri);
}

String CSystem::cleanFileName(const String& text, const String& replacement) {
    return cleanReservedDeviceName(
        cleanText(text, replacement,
                  [](CodePoint c, int, bool forbidden) { return !forbidden && c != slash; }),
        replacement);
}

String CSystem::cleanPath(const String& text, const String& replacement, bool allowDriveColon) {
    // The drive's colon follows its letter, also after the "/" that a URI's path starts with.
    const int driveColonIndex = text->startsWith("/", 0) ? 2 : 1;
    return cleanReservedDeviceNames(
        cleanText(text, replacement,
                  [&](CodePoint c, int index, bool forbidden) {
                      return !forbidden || (c == colon && index == driveColonIndex && allowDriveColon);
                  }),
        replacement);
}

}  // namespace vora::win32
