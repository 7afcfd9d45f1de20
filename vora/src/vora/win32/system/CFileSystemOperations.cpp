// The operations of the Windows file system that change the disk: copying, deleting (at once or to
// the recycle bin) and creating folders.

#include <windows.h>

#include <shellapi.h>

#include <atomic>
#include <exception>
#include <initializer_list>
#include <string>
#include <utility>

#include "vora/core/errors.h"
#include "vora/files/IFileObject.h"
#include "vora/files/IProgressListener.h"
#include "vora/system/ISystem.h"
#include "vora/text/CStringFormat.h"
#include "vora/text/IString.h"
#include "vora/text/IStringLocalizer.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/uri/IURI.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/base/win32Toolkit.h"
#include "vora/win32/system/CFileSystem.h"

namespace vora::win32 {

namespace {

constexpr DWORD shellDeleteFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI;

bool isSeparator(CodePoint c) {
    return c == '\\' || c == '/';
}

bool endsWithSeparator(const String& path) {
    const int length = path->getLength();
    return length > 0 && isSeparator(path->charAt(length - 1));
}

/// The path without its final separators; a drive's root keeps its own ("D:\").
String withoutFinalSeparators(const String& path) {
    int end = path->getLength();
    while (end > 0 && isSeparator(path->charAt(end - 1))) --end;
    if (end == 2 && path->getLength() > 2 && path->charAt(1) == ':') ++end;
    return path.slice(0, end);
}

String uriText(const IURI* uri) {
    return uri->toString();
}

[[noreturn]] void throwInvalidArgument() {
    throw CInvalidArgError(String(), String(), nullptr, nullptr);
}

/// The localised message with each placeholder replaced in turn.
String message(const char* key, const char* defaultText,
               std::initializer_list<std::pair<const char*, String>> parts) {
    String text = localize(key, defaultText);
    for (const auto& [placeholder, value] : parts) text = text.replace(String(placeholder), value);
    return text;
}

[[noreturn]] void throwError(const String& text) {
    throw CError(text, String(nullStringTag));
}

[[noreturn]] void throwCopyFailed(const IURI* source, const IURI* target, DWORD code) {
    throw CFileError(
        message("vora.CFileSystem.CopyFileFailed", "Error copying file '%SRC%' to '%DEST%' (%MSG%).",
                {{"%SRC%", uriText(source)}, {"%DEST%", uriText(target)}, {"%MSG%", getErrorText(code)}}));
}

[[noreturn]] void throwCreateFolderFailed(const IURI* folder, DWORD code) {
    throwError(message("vora.CFileSystem.CreateFolderFailed", "Error creating folder '%DIR%' (%MSG%).",
                       {{"%DIR%", uriText(folder)}, {"%MSG%", getErrorText(code)}}));
}

[[noreturn]] void throwFolderIsFile(const IURI* uri) {
    throwError(message("vora.CFileSystem.CreateFolderFailed.FolderIsFile",
                       "Error creating folder '%DIR%' - the URI specified is not a folder.",
                       {{"%DIR%", uriText(uri)}}));
}

/// Which file a path names, whatever its spelling: the volume and the file's index on it. Absent
/// when the path names nothing that can be opened to tell.
struct FileIdentity {
    bool known = false;
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

FileIdentity identify(const String& path) {
    FileIdentity identity;
    const UniqueHandle file(CreateFileW(WideText(path), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information;
    if (file && GetFileInformationByHandle(file.get(), &information)) {
        identity.known = true;
        identity.volume = information.dwVolumeSerialNumber;
        identity.indexHigh = information.nFileIndexHigh;
        identity.indexLow = information.nFileIndexLow;
    }
    return identity;
}

bool exists(const String& path) {
    return GetFileAttributesW(WideText(path)) != INVALID_FILE_ATTRIBUTES;
}

/// A name beside path that no other copy of this process uses at the same time.
String partialPathFor(const String& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".~" + intToString(static_cast<int>(GetCurrentProcessId())) + "-" +
           intToString(static_cast<int>(++counter)) + ".partial";
}

/// Deletes a file that this object made, read-only or not.
void discard(const String& path) {
    const WideText name(path);
    SetFileAttributesW(name, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(name);
}

/// A junction, a folder link or a mounted volume: a name that stands for another place. A reparse
/// point whose kind is not told counts as one, since descending into it might leave the tree.
bool isFolderLink(const String& path) {
    const WideText name(path);
    const DWORD attributes = GetFileAttributesW(name);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    WIN32_FIND_DATAW entry;
    const UniqueFindHandle search(FindFirstFileW(name, &entry));
    const DWORD tag = search ? entry.dwReserved0 : 0;
    return tag == 0 || IsReparseTagNameSurrogate(tag);
}

/// The path as the shell reads it, which takes no long-path form: "\\?\C:\..." as "C:\..." and
/// "\\?\UNC\server\share\..." as "\\server\share\...". Null where the shell cannot read the
/// path: another long-path form, or one longer than MAX_PATH units with the terminator.
String shellPathOf(const String& path) {
    String plain = path;
    if (path->startsWith("\\\\?\\UNC\\", 0)) {
        plain = "\\\\" + path.slice(8, -1);
    } else if (path->startsWith("\\\\?\\", 0)) {
        plain = path.slice(4, -1);
        if (plain->getLength() < 3 || plain->charAt(1) != ':' || !isSeparator(plain->charAt(2)))
            return String(nullStringTag);
    }
    if (WideText(plain).size() >= MAX_PATH) return String(nullStringTag);
    return plain;
}

/// What a copy with a listener hands to its progress routine: the listener, and what it threw,
/// which must not pass through the system's copy.
struct CopyContext {
    IProgressListener* listener;
    std::exception_ptr failure;
};

}  // namespace

DWORD CALLBACK CFileSystem::copyProgressRoutine(LARGE_INTEGER totalFileSize,
                                                LARGE_INTEGER totalBytesTransferred, LARGE_INTEGER,
                                                LARGE_INTEGER, DWORD, DWORD, HANDLE, HANDLE, LPVOID data) {
    auto* context = static_cast<CopyContext*>(data);
    if (!context || !context->listener) return PROGRESS_CONTINUE;
    try {
        const P<IProgressListener> alive(context->listener);
        return alive->onProgress(totalBytesTransferred.QuadPart, totalFileSize.QuadPart) ? PROGRESS_CONTINUE
                                                                                         : PROGRESS_CANCEL;
    } catch (...) {
        context->failure = std::current_exception();
        return PROGRESS_CANCEL;
    }
}

DWORD CFileSystem::copyOnce(const String& sourcePath, const String& targetPath, bool failIfExists,
                            IProgressListener* progress) {
    const WideText from(sourcePath);
    const WideText to(targetPath);
    if (!progress) return CopyFileW(from, to, failIfExists) ? 0 : GetLastError();

    CopyContext context{progress, nullptr};
    DWORD flags = COPY_FILE_ALLOW_DECRYPTED_DESTINATION;
    if (failIfExists) flags |= COPY_FILE_FAIL_IF_EXISTS;
    const BOOL copied = CopyFileExW(from, to, &CFileSystem::copyProgressRoutine, &context, &closing_, flags);
    const DWORD error = copied ? 0 : GetLastError();
    if (context.failure) std::rethrow_exception(context.failure);
    return error;
}

void CFileSystem::copyFile(IURI* source, IURI* destination, bool overwrite, IProgressListener* progress) {
    const auto namesFile = [](const IURI* uri) { return uri && !uri->isEmpty() && !uri->isDirectory(); };
    if (!namesFile(source) || !namesFile(destination)) throwInvalidArgument();
    if (!source->isScheme("file") || !destination->isScheme("file"))
        throw CMethodNotImplementedError("CFileSystem::copyFile", nullptr, nullptr);
    const String sourcePath = pathes_->uriToPath(source, IPathes::fileSchemeOnly);
    const String targetPath = pathes_->uriToPath(destination, IPathes::fileSchemeOnly);
    if (sourcePath->isNull() || targetPath->isNull()) throwInvalidArgument();
    const P<IProgressListener> listener(progress);

    // Windows refuses a file copied onto itself, under whatever name, as a file that exists or one
    // in use; not every implementation of its calls does, and one that opens the target first has
    // emptied the only copy.
    const FileIdentity sourceIdentity = identify(sourcePath);
    if (sourceIdentity.known && sourceIdentity == identify(targetPath))
        throwCopyFailed(source, destination, overwrite ? ERROR_SHARING_VIOLATION : ERROR_FILE_EXISTS);

    DWORD error = 0;
    if (overwrite && exists(targetPath)) {
        // The new copy is made whole beside the old file and only then takes its place, so that a
        // copy that fails or is stopped leaves the old file as it was.
        const String partialPath = partialPathFor(targetPath);
        DWORD copyError = 0;
        try {
            copyError = copyOnce(sourcePath, partialPath, true, progress);
        } catch (...) {
            discard(partialPath);
            throw;
        }
        error = copyError;
        if (error == 0 &&
            !MoveFileExW(WideText(partialPath), WideText(targetPath), MOVEFILE_REPLACE_EXISTING))
            error = GetLastError();
        // The partial name was free when the copy began, unless the copy found it taken.
        if (error != 0 && copyError != ERROR_FILE_EXISTS) discard(partialPath);
    } else {
        error = copyOnce(sourcePath, targetPath, !overwrite, progress);
    }
    if (error == 0 || (progress && error == ERROR_REQUEST_ABORTED)) return;
    throwCopyFailed(source, destination, error);
}

bool CFileSystem::deleteFile(IURI* uri, bool toRecycleBin) {
    if (!uri || uri->isEmpty() || (uri->hasScheme() && !uri->isScheme("file"))) return false;
    if (toRecycleBin) return shellDeleteUndoable(uri);
    const String path = pathes_->uriToPath(uri, IPathes::fileSchemeOnly);
    return !path->isEmpty() && removeFile(path);
}

bool CFileSystem::deleteFolder(IURI* uri, bool toRecycleBin) {
    if (!uri || uri->isEmpty() || (uri->hasScheme() && !uri->isScheme("file"))) return false;
    if (toRecycleBin) return shellDeleteUndoable(uri);
    const String path = pathes_->uriToPath(uri, IPathes::fileSchemeOnly);
    return !path->isEmpty() && removeFolder(path);
}

bool CFileSystem::deleteFolderTree(IURI* uri, bool toRecycleBin) {
    if (!uri || uri->isEmpty() || (uri->hasScheme() && !uri->isScheme("file"))) return false;
    if (toRecycleBin) return shellDeleteUndoable(uri);
    // An empty path would name the root of the current drive.
    const String path = pathes_->uriToPath(uri, IPathes::fileSchemeOnly);
    return !path->isEmpty() && removeFolderTree(path);
}

bool CFileSystem::removeFile(const String& path) {
    const WideText name(path);
    const DWORD attributes = GetFileAttributesW(name);
    const bool unlocked = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    if (unlocked) SetFileAttributesW(name, attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    if (DeleteFileW(name)) return true;
    const DWORD error = GetLastError();
    if (unlocked) SetFileAttributesW(name, attributes);
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return false;
    throwError(message("vora.CFileSystem.DeleteFileFailed", "Error deleting the file '%FILE%' (%MSG%).",
                       {{"%FILE%", path}, {"%MSG%", getErrorText(error)}}));
}

bool CFileSystem::removeFolder(const String& path) {
    if (RemoveDirectoryW(WideText(path))) return true;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return false;
    throwError(message("vora.CFileSystem.DeleteFolderFailed", "Error deleting folder '%FOLDER%' (%MSG%).",
                       {{"%FOLDER%", path}, {"%MSG%", getErrorText(error)}}));
}

bool CFileSystem::removeFolderTree(const String& folderPath) {
    // A link is removed as what it is: what it leads to lies outside the tree.
    const String link = withoutFinalSeparators(folderPath);
    if (isFolderLink(link)) return removeFolder(link);

    const String folder = endsWithSeparator(folderPath) ? folderPath : folderPath + "\\";
    WIN32_FIND_DATAW entry;
    const UniqueFindHandle search(FindFirstFileW(WideText(folder + "*"), &entry));
    if (search) {
        do {
            const String name = stringFromWChar(entry.cFileName, -1);
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                deleteFile(pathes_->pathToURI(folder + name).get(), false);
            } else if (!name->equals(".", 0, -1) && !name->equals("..", 0, -1)) {
                removeFolderTree(folder + name + "\\");
            }
        } while (FindNextFileW(search.get(), &entry));
    }
    return removeFolder(folder);
}

bool CFileSystem::shellDeleteUndoable(IURI* uri) {
    // What is not recycled is an error while it is there, and an answer once it is gone.
    const auto failed = [&](const String& why) {
        try {
            if (!getFileObject(uri)) return false;
        } catch (const CFileNotFoundError&) {
            return false;
        }
        throwError(
            message("vora.CFileSystem.shellDeleteUndoable", "Error deleting file '%FILE%' (%MSG%).",
                    {{"%FILE%", pathes_->uriToPath(uri, IPathes::otherSchemesAsText)}, {"%MSG%", why}}));
    };
    String path = pathes_->uriToPath(uri, IPathes::fileSchemeOnly);
    if (path->isEmpty()) return false;
    // A long path goes to the shell in its plain form; one the shell cannot read is refused before
    // anything is deleted.
    path = shellPathOf(path);
    if (path->isNull()) return failed(getErrorText(ERROR_FILENAME_EXCED_RANGE));
    // The shell takes "*" and "?" as patterns, which would reach other files than the one named.
    if (path->find(CodePoint('*'), 0) != noPosition || path->find(CodePoint('?'), 0) != noPosition)
        return false;
    // The shell finds no folder by a name with a final backslash.
    path = withoutFinalSeparators(path);
    if (path->isEmpty()) return false;

    int result = 0;
    if (isWindowsNT()) {
        // The list of names ends with a second zero.
        const std::wstring names = WideText(path).str() + L'\0';
        SHFILEOPSTRUCTW operation{};
        operation.wFunc = FO_DELETE;
        operation.pFrom = names.c_str();
        operation.fFlags = shellDeleteFlags;
        result = SHFileOperationW(&operation);
    } else {
        const String narrow = toCPString(path);
        const std::string names = std::string(static_cast<const char*>(narrow->getData())) + '\0';
        SHFILEOPSTRUCTA operation{};
        operation.wFunc = FO_DELETE;
        operation.pFrom = names.c_str();
        operation.fFlags = shellDeleteFlags;
        result = SHFileOperationA(&operation);
    }
    if (result == 0) return true;
    CStringFormat shellError("shell error %d");
    shellError << result;
    return failed(shellError.toString());
}

bool CFileSystem::createFolder(IURI* uri, bool failIfExists) {
    if (!uri) throwInvalidArgument();
    const P<ISystem>& system = ISystem::get();
    if (system->fileExists(uri)) throwFolderIsFile(uri);
    if (system->folderExists(uri)) {
        if (!failIfExists) return true;
        throwError(message("vora.CFileSystem.CreateFolderFailed.FolderExists",
                           "Error creating folder '%DIR%' (%MSG%).",
                           {{"%DIR%", uriText(uri)}, {"%MSG%", getErrorText(ERROR_ALREADY_EXISTS)}}));
    }

    const String text = uriText(uri);
    const P<IURI> folder = newObject<CURI>(endsWithSeparator(text) ? text : text + "/");
    const String path = pathes_->uriToPath(folder.get(), IPathes::fileSchemeOnly);

    int first = -1;
    for (int k = 0; k < path->getLength() && first < 0; ++k)
        if (isSeparator(path->charAt(k))) first = k;
    if (first < 0) throwCreateFolderFailed(folder.get(), ERROR_INVALID_NAME);
    int second = -1;
    for (int k = first + 1; k < path->getLength() && second < 0; ++k)
        if (isSeparator(path->charAt(k))) second = k;
    if (second < 0) {
        // A root folder, such as D:\, which no call can make.
        if (!system->folderExists(folder.get())) return false;
        if (failIfExists) throwCreateFolderFailed(folder.get(), ERROR_ALREADY_EXISTS);
        return true;
    }

    // Each level from the top, then the folder itself: only the last call's answer counts, the
    // levels that exist already (and the drive itself) fail harmlessly.
    int end = path->getLength();
    while (end > 0 && isSeparator(path->charAt(end - 1))) --end;
    const String whole = path.slice(0, end);
    for (int k = 0; k < end; ++k)
        if (isSeparator(whole->charAt(k))) CreateDirectoryW(WideText(whole.slice(0, k)), nullptr);
    const WideText name(whole);
    if (CreateDirectoryW(name, nullptr)) return true;
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS) throwCreateFolderFailed(folder.get(), error);
    // What is there may be a file by that name, which the tests above miss when the URI ends with
    // "/": that is no folder made.
    const DWORD attributes = GetFileAttributesW(name);
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        throwFolderIsFile(uri);
    if (failIfExists) throwCreateFolderFailed(folder.get(), ERROR_ALREADY_EXISTS);
    return true;
}

}  // namespace vora::win32
