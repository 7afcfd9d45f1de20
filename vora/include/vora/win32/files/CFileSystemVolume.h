#pragma once

#include <windows.h>

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/text/String.h"
#include "vora/win32/files/CVolumeManager.h"
#include "vora/win32/files/IWin32FileSystemVolume.h"

namespace vora::win32 {

/// One drive, mounted volume or share of the Windows file system, named by its root folder: a
/// Windows path with a trailing backslash (D:\, D:\mounted\folder\, \\server\share\) or a volume
/// GUID path (\\?\Volume{...}\).
///
/// Its identifier is "osfs:" followed by the volume GUID path where Windows gives one, else by the
/// root path; the file system makes the same volume again from it. The object does not check that
/// the volume exists when it is made, and never changes: any number of threads may use it at once.
class CFileSystemVolume final : public CObject, public virtual IWin32FileSystemVolume {
public:
    /// An identifier ("osfs:" and a root, whose final slash becomes a backslash and which gets one
    /// where it lacks it) or a root path, taken as it stands.
    explicit CFileSystemVolume(const String& text);

    /// CFileNotFoundError for a root folder that Windows says is not there, and that is not there.
    String getID() override;
    String getLabel() override;
    /// From the volume's own list of mount points where Windows keeps one, else the drive roots
    /// that hold the same volume or are the root itself.
    P<IConstEnum> getMountPoints() override;
    std::int64_t getFreeSpace() override;
    /// The location text of the port or hub that the volume's disk hangs on, when it says more than
    /// 3 characters; empty wherever the walk from volume to disk to its parent stops.
    String getDeviceLocation() override;
    /// Throws the storage error of a drive whose device cannot be opened or queried.
    String getSerialNumber(IURI* uri) override;

    std::int64_t getAvailableSpace() override;
    /// Throws the storage error of a drive whose device cannot be opened or queried.
    bool isRemovable(IURI* uri) override;
    bool isRemote(IURI* uri) override;
    bool isCdRom(IURI* uri) override;
    UINT getDriveType(IURI* uri) override;

    /// The root folder the object stands for, as made from its text.
    const String& getRoot() const { return rootPath_; }

private:
    /// The Windows path of the root folder of the URI's drive or share; the null string when the
    /// URI leads to none. CURITypeNotSupportedError for schemes other than "file" and "shellid".
    String getRootPath(IURI* uri) const;
    /// getRootPath when it names a drive (X:...), else the null string.
    String getDriveRoot(IURI* uri) const;

    String rootPath_;
    CVolumeManager volumes_;
};

}  // namespace vora::win32
