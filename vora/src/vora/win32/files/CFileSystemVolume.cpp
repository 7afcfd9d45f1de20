#include "vora/win32/files/CFileSystemVolume.h"

#include "vora/core/errors.h"
#include "vora/system/IPathes.h"
#include "vora/system/ISystem.h"
#include "vora/text/IString.h"
#include "vora/uri/IURI.h"
#include "vora/values/CConstArray.h"
#include "vora/values/IEnum.h"
#include "vora/win32/base/win32Error.h"
#include "vora/win32/machine/CDeviceManager.h"
#include "vora/win32/shell/shellItems.h"

namespace vora::win32 {

namespace {

const String nullString{nullStringTag};
const String idPrefix = "osfs:";
constexpr int idPrefixLength = 5;

constexpr DWORD classProperty = SPDRP_CLASS;
constexpr DWORD locationProperty = SPDRP_LOCATION_INFORMATION;
/// Shorter location texts say nothing useful about where a disk hangs.
constexpr int shortestLocation = 4;

bool namesDrive(const String& root) {
    return !root->isEmpty() && root->charAt(1) == ':';
}

}  // namespace

CFileSystemVolume::CFileSystemVolume(const String& text)
    : rootPath_(text->startsWith("osfs:", 0) ? CVolumeManager::appendBackslash(text.slice(idPrefixLength, -1))
                                             : text) {}

String CFileSystemVolume::getID() {
    String volumeName = nullString;
    if (volumes_.hasVolumeNameSupport()) {
        volumeName = volumes_.getVolumeNameForMountPoint(rootPath_);
        // Only a missing path is worth a look: a root that exists but is no mount point still has
        // an identifier of its own.
        if (volumeName->isNull() && GetLastError() == ERROR_PATH_NOT_FOUND) {
            const P<ISystem>& system = ISystem::get();
            if (!system->folderExists(system->pathToURI(rootPath_).get()))
                throwWin32Error(ERROR_PATH_NOT_FOUND, nullString, nullptr);
        }
    }
    return idPrefix + (volumeName->isNull() ? rootPath_ : volumeName);
}

String CFileSystemVolume::getLabel() {
    return volumes_.getVolumeLabel(rootPath_);
}

P<IConstEnum> CFileSystemVolume::getMountPoints() {
    const P<CConstArray> mountPoints = newObject<CConstArray>();
    const P<ISystem>& system = ISystem::get();
    auto add = [&](const String& root) {
        mountPoints->add(system->pathToURI(CVolumeManager::appendBackslash(root)).get());
    };
    const String volumeName = volumes_.getVolumeNameForMountPoint(rootPath_);
    const P<IConstEnum> listed = volumeName->isNull() ? nullptr : volumes_.getVolumePathNames(volumeName);
    if (listed) {
        while (listed->hasMoreElements()) add(dynamic_cast<const IString*>(listed->nextElement().get()));
    } else {
        const P<IConstEnum> drives = volumes_.getLogicalDrives();
        while (drives->hasMoreElements()) {
            const String drive = dynamic_cast<const IString*>(drives->nextElement().get());
            const bool sameVolume =
                !volumeName->isNull() &&
                volumes_.getVolumeNameForMountPoint(drive)->equals(volumeName.get(), 0, -1);
            if (sameVolume || drive->equals(rootPath_.get(), 0, -1)) add(drive);
        }
    }
    return mountPoints->enumerateConst();
}

std::int64_t CFileSystemVolume::getFreeSpace() {
    std::int64_t free = 0;
    volumes_.getFreeSpace(rootPath_, nullptr, &free);
    return free;
}

String CFileSystemVolume::getDeviceLocation() {
    const String volumeName = volumes_.getVolumeNameForMountPoint(rootPath_);
    if (volumeName->isNull()) return String();
    // The volume's device, its disk, and what the disk hangs on: each step needs the one before.
    CDeviceManager devices(&CDeviceManager::volumeInterfaceClass);
    SP_DEVINFO_DATA volume{};
    SP_DEVINFO_DATA disk{};
    SP_DEVINFO_DATA port{};
    if (!devices.findDeviceByVolumeName(&volume, volumeName) || !devices.getParentDevice(&disk, &volume) ||
        !devices.getDeviceRegistryPropertyString(&disk, classProperty)
             ->equalsIgnoreCase("DiskDrive", 0, -1) ||
        !devices.getParentDevice(&port, &disk))
        return String();
    const String location = devices.getDeviceRegistryPropertyString(&port, locationProperty);
    return location->getLength() >= shortestLocation ? location : String();
}

String CFileSystemVolume::getSerialNumber(IURI* uri) {
    const String root = getDriveRoot(uri);
    return root->isNull() ? nullString : volumes_.getSerialNumber(root);
}

std::int64_t CFileSystemVolume::getAvailableSpace() {
    std::int64_t available = 0;
    volumes_.getFreeSpace(rootPath_, &available, nullptr);
    return available;
}

bool CFileSystemVolume::isRemovable(IURI* uri) {
    const String root = getDriveRoot(uri);
    return !root->isNull() && volumes_.isRemovable(root);
}

bool CFileSystemVolume::isRemote(IURI* uri) {
    // A host names another machine whatever its path says.
    if (!uri->getHost()->isEmpty()) return true;
    const String root = getDriveRoot(uri);
    return !root->isNull() && volumes_.isRemote(root);
}

bool CFileSystemVolume::isCdRom(IURI* uri) {
    const String root = getDriveRoot(uri);
    return !root->isNull() && volumes_.isCdRom(root);
}

UINT CFileSystemVolume::getDriveType(IURI* uri) {
    const String root = getDriveRoot(uri);
    return root->isNull() ? 0 : volumes_.getDriveType(root);
}

String CFileSystemVolume::getRootPath(IURI* uri) const {
    P<IURI> folder = resolveShellIdURI(uri);
    if (!folder) return nullString;
    while (!folder->isEmpty() && !folder->isRootPath() && !folder->isRootDirectory()) {
        P<IURI> parent = folder->getParentURI();
        if (!parent) return nullString;
        folder = parent;
    }
    if (folder->isEmpty() || folder->isRootPath()) return nullString;
    return ISystem::get()->uriToPath(folder.get(), IPathes::fileSchemeOnly);
}

String CFileSystemVolume::getDriveRoot(IURI* uri) const {
    const String root = getRootPath(uri);
    return namesDrive(root) ? root : nullString;
}

}  // namespace vora::win32
