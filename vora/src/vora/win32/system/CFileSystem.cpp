/*
 * Answers for Windows volumes, folders and shell items named by "file" and "shellid" URIs, and
 * tells registered listeners when a drive letter arrives or goes. Questions about volumes and
 * folder cursors first turn a "shellid" URI into its file URI, whereas file objects and folder
 * chains work on the shell's item lists. The first listener added creates a message window, whose
 * device messages pass through onMessage to fireVolumeEvent, once for each drive letter. The lock
 * guards the listener array and the creation of that window, and it is released before any
 * listener is called.
 */
#include "vora/win32/system/CFileSystem.h"

#include <dbt.h>

#include <shlobj.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "vora/core/errors.h"
#include "vora/files/IIconFactory.h"
#include "vora/system/ISystem.h"
#include "vora/text/IString.h"
#include "vora/uri/IURI.h"
#include "vora/values/CConstArray.h"
#include "vora/win32/files/CFileInformation.h"
#include "vora/win32/files/CFileSystemFileObject.h"
#include "vora/win32/files/CFileSystemFolderCursor.h"
#include "vora/win32/files/CFileSystemVolume.h"
#include "vora/win32/shell/CDesktopFileObject.h"
#include "vora/win32/shell/CItemIDList.h"
#include "vora/win32/shell/CShellFileObject.h"
#include "vora/win32/shell/CShellFolder.h"
#include "vora/win32/shell/CShellFolderCursor.h"
#include "vora/win32/shell/shellIdURI.h"
#include "vora/win32/shell/shellItems.h"
#include "vora/win32/system/CPathes.h"

namespace vora::win32 {

namespace {

// The stride is 16 * 4 = 64 bytes a row, and the whole picture 64 * 16 = 1024 bytes.
constexpr int iconSize = 16;
constexpr int iconBytesPerPixel = 4;
constexpr int iconStride = iconSize * iconBytesPerPixel;
constexpr int iconBytes = iconStride * iconSize;
/// The drive letters A to Z of a volume's unit mask.
constexpr int driveLetters = 26;

using Picture = std::array<std::uint8_t, iconBytes>;

/// The file system's icon, a small drive with a red light, one letter a pixel.
constexpr std::string_view driveRows[iconSize] = {
    "................", "................", "................", "................",
    "..oooooooooooo..", ".oLLLLLLLLLLLLo.", ".oLWWWWWWWWWWLo.", ".oLLLLLLLLLLLLo.",
    ".oMMMMMMMMMMMMo.", ".oDDDDDDDDDRRDo.", ".oDDDDDDDDDDDDo.", "..oooooooooooo..",
    "................", "................", "................", "................",
};

struct PaletteEntry {
    char letter;
    std::uint8_t red, green, blue, alpha;
};

// Each letter used in driveRows needs an entry here: a pixel whose letter is missing would stay
// all zero, which is fully transparent.
constexpr PaletteEntry drivePalette[] = {
    {'.', 0, 0, 0, 0},         {'o', 64, 64, 72, 255},    {'L', 200, 200, 208, 255},
    {'W', 240, 240, 248, 255}, {'M', 168, 168, 176, 255}, {'D', 128, 128, 136, 255},
    {'R', 224, 32, 32, 255},
};

/// The picture row by row, each pixel red, green, blue and alpha.
constexpr Picture makeDrivePicture() {
    Picture picture{};
    for (int y = 0; y < iconSize; ++y) {
        for (int x = 0; x < iconSize; ++x) {
            for (const PaletteEntry& entry : drivePalette) {
                if (entry.letter != driveRows[y][static_cast<std::size_t>(x)]) continue;
                // For the red light's first pixel, x = 11 in row y = 9, this gives 9 * 64 + 11 * 4
                // = 620, so bytes 620 to 623 become 224, 32, 32, 255.
                const auto at = static_cast<std::size_t>(y * iconStride + x * iconBytesPerPixel);
                picture[at] = entry.red;
                picture[at + 1] = entry.green;
                picture[at + 2] = entry.blue;
                picture[at + 3] = entry.alpha;
            }
        }
    }
    return picture;
}

constexpr Picture drivePicture = makeDrivePicture();

/// The desktop's "shellid" URI, shellid:/.
P<IURI> desktopURI() {
    // The temporary item list lives until the end of the full expression, so the raw pointer stays
    // valid throughout the call.
    return itemIDListToURI(getSpecialFolderItemIDList(CSIDL_DESKTOP).get(), true);
}

}  // namespace

// No message window is made here; it waits for the first listener, so messageWindow_ may still be
// null in the destructor.
CFileSystem::CFileSystem()
    : lock_(createMutex()),
      volumeListeners_(newObject<TFrailArray<IFileSystemVolumeListener>>()),
      pathes_(newObject<CPathes>()) {}

CFileSystem::~CFileSystem() {
    // Copies made with a progress listener hand the address of closing_ to CopyFileExW as the
    // cancel flag, so setting it stops one that is still running.
    closing_ = TRUE;
    // The window was given this object as its listener and must not call onMessage on it once it
    // is gone.
    if (messageWindow_) messageWindow_->removeListener(this);
}

bool CFileSystem::handlesURI(IURI* uri) {
    return uri && (uri->isScheme("file") || uri->isScheme("shellid"));
}

bool CFileSystem::handlesVolumeID(const String& id) {
    return id->startsWith("osfs:", 0);
}

// The volume manager is asked first, and the mount point is read from the path's text only when it
// answers with an empty name. A URI that is neither "file" nor "shellid", or is null, already
// throws in resolveShellIdURI.
P<IFileSystemVolume> CFileSystem::getVolume(IURI* uri) {
    const P<IURI> local = resolveShellIdURI(uri);
    const String path = ISystem::get()->uriToPath(local.get(), IPathes::fileSchemeOnly);
    String mountPoint = volumeManager_.getVolumePathName(path);
    if (mountPoint->isEmpty()) mountPoint = mountPointOfPath(path);
    return newObject<CFileSystemVolume>(mountPoint);
}

// Works on the text alone, without asking the system. "C:\dir\a.txt" gives "C:\", and a path that
// starts neither with two backslashes nor with a character and a colon throws.
String CFileSystem::mountPointOfPath(const String& path) {
    const auto backslashFrom = [&](int from) {
        for (int k = from; k < path->getLength(); ++k)
            if (path->charAt(k) == '\\') return k;
        return -1;
    };
    String mountPoint;
    if (path->startsWith("\\\\", 0)) {
        // \\server\share: the server's name, then the share's.
        mountPoint = path;
        const int afterServer = backslashFrom(2);
        const int afterShare = afterServer < 0 ? -1 : backslashFrom(afterServer + 1);
        // For "\\srv\data\x" the backslashes found are at 5 and 10, so the slice is "\\srv\data".
        // Without a backslash after the share the whole path is kept.
        if (afterShare >= 0) mountPoint = path.slice(0, afterShare);
    } else if (path->getLength() >= 2 && path->charAt(1) == ':') {
        mountPoint = path.slice(0, 2);
    } else {
        throw CURITypeNotSupportedError();
    }
    // The result ends with a separator in each case, and one that is there already is not doubled.
    const int length = mountPoint->getLength();
    if (length == 0 || (mountPoint->charAt(length - 1) != '\\' && mountPoint->charAt(length - 1) != '/'))
        mountPoint += "\\";
    return mountPoint;
}

P<IFileSystemVolume> CFileSystem::getVolumeByID(const String& id) {
    if (!handlesVolumeID(id)) throw CInvalidVolumeIDError(id);
    return newObject<CFileSystemVolume>(id);
}

// A null kind asks for volumes of whatever kind, and a kind other than "file" gives an empty
// enumeration, not an error. Each identifier carries the "osfs:" prefix that handlesVolumeID
// tests, so it can be passed to getVolumeByID.
P<IConstEnum> CFileSystem::getVolumes(const String& kind) {
    const P<CConstArray> identifiers = newObject<CConstArray>();
    if (kind->isNull() || kind->equals("file", 0, -1)) {
        const P<IConstEnum> names = volumeManager_.hasVolumeNameSupport() ? volumeManager_.getVolumeNames()
                                                                          : volumeManager_.getLogicalDrives();
        while (names && names->hasMoreElements()) {
            const PC<IBase> name = names->nextElement();
            const String text = String("osfs:") + String(dynamic_cast<const IString*>(name.get()));
            identifiers->add(text.get());
        }
    }
    return identifiers->enumerateConst();
}

void CFileSystem::addVolumeListener(IFileSystemVolumeListener* listener) {
    addListener(listener, false);
}

void CFileSystem::addVolumeListener(const P<IFileSystemVolumeListener>& listener) {
    addListener(listener.get(), true);
}

// Both public overloads end here and differ only in the owned flag passed to the array. The lock
// also keeps two threads from each creating a window.
void CFileSystem::addListener(IFileSystemVolumeListener* listener, bool owned) {
    const CMutexLock lock(lock_);
    // The window first: a listener is registered only once events can reach it.
    if (!messageWindow_) {
        messageWindow_ = newObject<CMessageWindow>(nullptr);
        messageWindow_->addListener(this);
    }
    volumeListeners_->add(listener, owned);
}

// The window stays even when the last listener goes; onMessage then returns early because the
// array is empty.
void CFileSystem::removeVolumeListener(IFileSystemVolumeListener* listener) {
    const CMutexLock lock(lock_);
    volumeListeners_->remove(listener);
}

// Compares by address and holds the lock only for the search, so fireVolumeEvent can ask between
// two calls to listeners.
bool CFileSystem::isListening(IFileSystemVolumeListener* listener) {
    const CMutexLock lock(lock_);
    for (int k = 0; k < volumeListeners_->count(); ++k)
        if (volumeListeners_->at(k) == listener) return true;
    return false;
}

// Free space is not asked through IFileSystemVolume but through the Windows interface, so a volume
// object without that interface ends in a CCastError.
std::int64_t CFileSystem::getAvailableSpace(IURI* uri) {
    const P<IFileSystemVolume> volume = getVolume(uri);
    auto* windowsVolume = dynamic_cast<IWin32FileSystemVolume*>(volume.get());
    if (!windowsVolume) throw CCastError(volume.get(), typeid(IWin32FileSystemVolume));
    return windowsVolume->getAvailableSpace();
}

P<IConstEnum> CFileSystem::getSpecialFolders() {
    const P<CConstArray> folders = newObject<CConstArray>();
    folders->add(desktopURI().get());
    return folders->enumerateConst();
}

// Builds the chain from the desktop down to the item itself. A list of three items gives four
// URIs: the desktop, then the prefixes of one, two and three items.
P<IConstEnum> CFileSystem::getFolderChain(IURI* uri) {
    P<CItemIDList> list;
    if (uri && uri->isScheme("file")) {
        list = itemIDListFromPath(ISystem::get()->uriToPath(uri, IPathes::fileSchemeOnly));
    } else if (uri && uri->isScheme("shellid")) {
        list = uriToItemIDList(uri);
    } else {
        throw CURITypeNotSupportedError();
    }
    const P<CConstArray> chain = newObject<CConstArray>();
    chain->add(desktopURI().get());
    CItemIDList level;
    for (const SHITEMID* item = list->getFirstItem(); item; item = CItemIDList::getNextItem(item)) {
        // The level grows by one item a round and is never reset, so it is the full list from the
        // desktop to the current item.
        level.appendItem(item);
        const P<IURI> shellURI = itemIDListToURI(&level, true);
        try {
            chain->add(resolveShellIdURI(shellURI.get()).get());
        } catch (const CException&) {
            // A level without a path of its own, such as the computer's, stays a shell item.
            chain->add(shellURI.get());
        }
    }
    return chain->enumerateConst();
}

// The cursor gets a file URI, so a shell folder without a path throws here;
// createShellFolderCursor passes its URI on unresolved.
P<IFileObjectCursor> CFileSystem::createFolderCursor(IURI* folder, const String& pattern) {
    return newObject<CFileSystemFolderCursor>(resolveShellIdURI(folder).get(), pattern);
}

P<IFileObjectCursor> CFileSystem::createShellFolderCursor(IURI* folder) {
    return newObject<CShellFolderCursor>(folder);
}

bool CFileSystem::isShellURI(IURI* uri) {
    return !uri || !uri->isScheme("file");
}

// A file URI is served by path. Otherwise the item list is split into its parent and last item: no
// parent means the desktop itself, and the rest is addressed as an item within its parent folder.
P<IFileObject> CFileSystem::getFileObject(IURI* uri) {
    if (uri && uri->isScheme("file")) return newObject<CFileSystemFileObject>(uri);
    P<CItemIDList> parent;
    P<CItemIDList> last;
    uriToItemIDList(uri)->split(parent, last);
    if (!parent) return newObject<CDesktopFileObject>();
    return newObject<CShellFileObject>(newObject<CShellFolder>(*parent).get(), last.get());
}

P<IURI> CFileSystem::getIcon() {
    // The icon factory takes blue, green, red and alpha.
    Picture pixels = drivePicture;
    // Swaps the first and third byte of each pixel in the local copy: red 224, 32, 32, 255 becomes
    // 32, 32, 224, 255. Green and alpha stay in place.
    for (std::size_t at = 0; at < pixels.size(); at += iconBytesPerPixel)
        std::swap(pixels[at], pixels[at + 2]);
    return IIconFactory::get()->createEmbeddedIconURI(pixels.data(), iconStride, iconSize);
}

P<IBase> CFileSystem::queryExtra(IBase*) {
    return nullptr;
}

P<IFileInformation> CFileSystem::getFileInformation(IURI* uri) {
    return newObject<CFileInformation>(uri);
}

void CFileSystem::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The event is tested before lParam is touched, since other messages do not carry a device
    // header there.
    if (message != WM_DEVICECHANGE || (wParam != DBT_DEVICEARRIVAL && wParam != DBT_DEVICEREMOVECOMPLETE))
        return;
    {
        const CMutexLock lock(lock_);
        if (volumeListeners_->count() == 0) return;
    }
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    // The header is common to all device kinds, so both its type and its size must fit before the
    // unit mask behind it may be read.
    if (!header || header->dbch_devicetype != DBT_DEVTYP_VOLUME ||
        header->dbch_size < sizeof(DEV_BROADCAST_VOLUME))
        return;
    const DWORD units = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(lParam)->dbcv_unitmask;
    const bool arrived = wParam == DBT_DEVICEARRIVAL;
    // Bit 0 stands for A, so a mask of 12 (bits 2 and 3) fires one event for "C:\" and another for
    // "D:\".
    for (int unit = 0; unit < driveLetters; ++unit) {
        if (!(units & (DWORD{1} << unit))) continue;
        wchar_t root[] = {static_cast<wchar_t>(L'A' + unit), L':', L'\\', L'\0'};
        fireVolumeEvent(String(root), arrived);
    }
}

// Returns false when the root is empty or has no URI. True means the event was passed round, even
// if no listener was there to hear it.
bool CFileSystem::fireVolumeEvent(const String& rootPath, bool arrived) {
    if (rootPath->isEmpty()) return false;
    const P<IURI> root = IPathes::get()->pathToURI(rootPath);
    if (!root) return false;
    // The listeners as they stand now, newest first, each held for its call. They are called
    // without the lock: a listener may wait for a thread that adds or removes listeners, and the
    // file-system manager, a listener itself, calls in here under its own lock. One that was
    // removed meanwhile is skipped.
    std::vector<P<IFileSystemVolumeListener>> listeners;
    {
        const CMutexLock lock(lock_);
        for (int k = volumeListeners_->count() - 1; k >= 0; --k)
            if (IFileSystemVolumeListener* listener = volumeListeners_->at(k))
                listeners.emplace_back(listener);
    }
    for (const P<IFileSystemVolumeListener>& listener : listeners) {
        if (!isListening(listener.get())) continue;
        if (arrived) {
            listener->volumeArrived(this, root.get());
        } else {
            listener->volumeRemoved(this, root.get());
        }
    }
    return true;
}

}  // namespace vora::win32
