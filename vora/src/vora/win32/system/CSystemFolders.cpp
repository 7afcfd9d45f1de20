// The system service's well-known folders: the executable, the current, Windows and temporary
// folders, and the shell's folders of the user and of all users.

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <array>
#include <vector>

#include "vora/core/errors.h"
#include "vora/stores/IValueStore.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/IURI.h"
#include "vora/win32/base/win32Error.h"
#include "vora/win32/base/win32Toolkit.h"
#include "vora/win32/machine/CRegistryValueStore.h"
#include "vora/win32/shell/CItemIDList.h"
#include "vora/win32/shell/shellIdURI.h"
#include "vora/win32/system/CSystem.h"

namespace vora::win32 {

namespace {

/// Where the shell kept its folders' paths before it had known folders; still written by Windows.
constexpr const wchar_t* shellFoldersKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
/// The first buffer of the executable's path; a longer path gets a larger one.
constexpr DWORD executablePathLength = 1000;
/// The current and the Windows folder fit at first in this many characters.
constexpr DWORD folderPathLength = 520;
constexpr DWORD tempPathLength = 200;
/// SHGetPathFromIDListW writes at most MAX_PATH characters; this leaves room to spare.
constexpr std::size_t shellPathLength = 1040;

/// The CSIDL that each kind of getStandardFolder and getFolder stands for.
constexpr std::array<int, ISystem::folderKindCount> folderKindCSIDLs = {
    CSIDL_PERSONAL,     CSIDL_MYMUSIC, CSIDL_MYVIDEO,         CSIDL_MYPICTURES,
    CSIDL_PERSONAL,     CSIDL_STARTUP, CSIDL_COMMON_PICTURES, CSIDL_COMMON_VIDEO,
    CSIDL_COMMON_MUSIC, CSIDL_PROFILE, CSIDL_NETWORK,         CSIDL_DRIVES,
};

bool isDocumentsKind(int kind) {
    return kind == ISystem::folderDocuments || kind == ISystem::folderPersonal;
}

bool endsWithSeparator(const String& path) {
    return path->endsWith("\\") || path->endsWith("/");
}

/// A folder's path ends with a separator; separator is the one appended when it has none.
String asFolderPath(const String& path, const char* separator) {
    return endsWithSeparator(path) ? path : path + separator;
}

String fromWide(const wchar_t* text, std::size_t length) {
    return stringFromWChar(text, static_cast<int>(length));
}

}  // namespace

void CSystem::initExecutableURI() {
    std::vector<wchar_t> buffer;
    DWORD length = 0;
    // A result that fills the buffer may have been cut short: ask again with twice the room.
    for (DWORD size = executablePathLength;; size *= 2) {
        buffer.assign(size + 1, L'\0');
        length = GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length < size) break;
    }
    executableURI_ = pathToURI(fromWide(buffer.data(), length));
}

P<IURI> CSystem::getExecutableURI() {
    return executableURI_;
}

P<IURI> CSystem::getLocalAppDataFolder() {
    if (P<IURI> folder = getKnownFolderURI(FOLDERID_LocalAppData)) return folder;
    if (P<IURI> folder = getSpecialFolderURI(CSIDL_LOCAL_APPDATA)) return folder;
    String path =
        readRegistryString(HKEY_CURRENT_USER, shellFoldersKey, "Local AppData", String(nullStringTag));
    if (path->isNull())
        path = readRegistryString(HKEY_CURRENT_USER, shellFoldersKey, "AppData", String(nullStringTag));
    if (!path->isEmpty()) return pathToURI(asFolderPath(path, "\\"));
    // Windows before NT had no per-user folders: its programs kept their data on the first disk.
    return isWindowsNT() ? nullptr : getFirstFixedDriveURI();
}

P<IURI> CSystem::getDesktopFolder() {
    if (P<IURI> folder = getSpecialFolderURI(CSIDL_DESKTOPDIRECTORY)) return folder;
    const String path =
        readRegistryString(HKEY_CURRENT_USER, shellFoldersKey, "Desktop", String(nullStringTag));
    return path->isNull() ? nullptr : pathToURI(asFolderPath(path, "\\"));
}

P<IURI> CSystem::getCurrentFolder() {
    // The current folder may be longer than the first buffer: the call then tells the size it needs.
    std::vector<wchar_t> current(folderPathLength + 1);
    DWORD length = 0;
    while ((length = GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data())) >=
           current.size())
        current.assign(length + 1, L'\0');
    if (length == 0) throwWin32Error(GetLastError(), String(nullStringTag), nullptr);
    std::vector<wchar_t> full(current.size());
    while ((length = GetFullPathNameW(current.data(), static_cast<DWORD>(full.size()), full.data(),
                                      nullptr)) >= full.size())
        full.assign(length + 1, L'\0');
    if (length == 0) throwWin32Error(GetLastError(), String(nullStringTag), nullptr);
    return pathToURI(asFolderPath(fromWide(full.data(), length), "\\"));
}

P<IURI> CSystem::getStandardFolder(int kind) {
    P<IURI> folder;
    if (kind >= 0 && kind < folderKindCount) folder = getSpecialFolderURI(folderKindCSIDLs[kind]);
    if (!folder && !isDocumentsKind(kind)) folder = getSpecialFolderURI(CSIDL_PERSONAL);
    if (!folder) {
        const String path =
            readRegistryString(HKEY_CURRENT_USER, shellFoldersKey, "Personal", String(nullStringTag));
        if (!path->isNull()) folder = pathToURI(asFolderPath(path, "\\"));
    }
    if (!folder && !isWindowsNT()) folder = getFirstFixedDriveURI();
    return folder;
}

P<IURI> CSystem::getFolder(int kind) {
    P<IURI> folder;
    if (kind == folderCommonMusic) {
        // Meant: the common music folder comes as a "file" URI where it has a path.
        folder = getSpecialFolderURI(CSIDL_COMMON_MUSIC);
    } else if (kind >= 0 && kind <= folderProfile) {
        folder = getSpecialFolderShellURI(folderKindCSIDLs[kind]);
    }
    if (!folder && !isDocumentsKind(kind)) folder = getSpecialFolderShellURI(CSIDL_PERSONAL);
    return folder;
}

P<IURI> CSystem::getWindowsFolder() {
    std::vector<wchar_t> buffer(folderPathLength + 1);
    UINT length = 0;
    while ((length = GetWindowsDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()))) >= buffer.size())
        buffer.assign(length + 1, L'\0');
    if (length == 0) throwWin32Error(GetLastError(), String(nullStringTag), nullptr);
    return pathToURI(asFolderPath(fromWide(buffer.data(), length), "\\"));
}

P<IURI> CSystem::getTempFolder() {
    std::vector<wchar_t> buffer;
    DWORD length = 0;
    for (DWORD size = tempPathLength;; size *= 2) {
        buffer.assign(size + 2, L'\0');
        length = GetTempPathW(size, buffer.data());
        if (length + 1 < size) break;
    }
    String path = fromWide(buffer.data(), length);
    if (!path->isEmpty()) path = asFolderPath(path, "/");
    return pathToURI(path);
}

P<IURI> CSystem::getSpecialFolderURI(int csidl) {
    ITEMIDLIST* shellList = nullptr;
    if (SHGetSpecialFolderLocation(nullptr, csidl, &shellList) != S_OK) return nullptr;
    const CItemIDList list(shellList, false);
    std::vector<wchar_t> path(shellPathLength, L'\0');
    if (SHGetPathFromIDListW(list.getIDList(), path.data())) {
        if (path[0] == L'\0') return nullptr;
        return pathToURI(asFolderPath(String(path.data()), "/"));
    }
    // A virtual folder, such as the computer's own: only the shell can name it.
    return itemIDListToURI(&list, true);
}

P<IURI> CSystem::getSpecialFolderShellURI(int csidl) {
    ITEMIDLIST* shellList = nullptr;
    if (SHGetSpecialFolderLocation(nullptr, csidl, &shellList) != S_OK) return nullptr;
    const CItemIDList list(shellList, false);
    return itemIDListToURI(&list, true);
}

P<IURI> CSystem::getKnownFolderURI(const KNOWNFOLDERID& id) {
    UniqueCoTaskMem<wchar_t> shellPath;
    const HRESULT result = SHGetKnownFolderPath(id, 0, nullptr, shellPath.put());
    // The shell allocates the text also when it fails.
    const String path = SUCCEEDED(result) && shellPath ? String(shellPath.get()) : String(nullStringTag);
    if (path->isNull()) return nullptr;
    return pathToURI(path->endsWith("\\") ? path : path + "\\");
}

P<IURI> CSystem::getFirstFixedDriveURI() {
    const DWORD drives = GetLogicalDrives();
    // From C: on; the first two letters are the floppy drives' of old.
    for (int letter = 2; letter < 26; ++letter) {
        if (!(drives & (DWORD{1} << letter))) continue;
        const char root[] = {static_cast<char>('A' + letter), ':', '\\', '\0'};
        if (GetDriveTypeA(root) == DRIVE_FIXED) return pathToURI(String(static_cast<const char*>(root)));
    }
    return nullptr;
}

String CSystem::readRegistryString(HKEY root, const String& subKey, const String& valueName,
                                   const String& defaultValue) {
    try {
        const P<IValueStore> store = newObject<CRegistryValueStore>(root, subKey, IValueStore::accessRead,
                                                                    CRegistryValueStore::viewOwn);
        const String value = store->getString(valueName, String(nullStringTag), nullptr);
        if (!value->isNull()) return value;
    } catch (const CException&) {
        // An unreadable key counts as a missing one.
    }
    return defaultValue;
}

}  // namespace vora::win32
