#pragma once

#include <cstdint>

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/text/String.h"

namespace vora {

class IConstEnum;
class IFileInformation;
class IFileObject;
class IFileObjectCursor;
class IFileSystemVolume;
class IFileSystemVolumeListener;
class IProgressListener;
class IURI;

/// A file system: the volumes, folders and files of the URIs it serves, and the operations that
/// change them. The file-system manager (IFileSystemManager) hands each operation on a URI to the
/// file system that serves it.
///
/// Failures are exceptions of the CError family, except where an operation says that it answers
/// false. Volume listeners are called on whichever thread the file system learns of a volume.
class IFileSystem : public virtual IBase {
public:
    /// Whether this file system serves the URI.
    virtual bool handlesURI(IURI* uri) = 0;
    /// Whether this file system serves volumes of that identifier.
    virtual bool handlesVolumeID(const String& id) = 0;
    /// The volume that holds the URI.
    virtual P<IFileSystemVolume> getVolume(IURI* uri) = 0;
    /// The volume of an identifier; CInvalidVolumeIDError for one this file system does not know.
    virtual P<IFileSystemVolume> getVolumeByID(const String& id) = 0;
    /// The identifiers of the volumes, each an IString; kind narrows the list as the file system
    /// defines it, and the null string asks for all of them.
    virtual P<IConstEnum> getVolumes(const String& kind) = 0;
    /// The listener is held without a reference: the caller keeps it alive until it removes it.
    virtual void addVolumeListener(IFileSystemVolumeListener* listener) = 0;
    /// The listener is held with a reference until it is removed or the file system goes.
    virtual void addVolumeListener(const P<IFileSystemVolumeListener>& listener) = 0;
    /// Removes the first entry of the listener (one added twice is told twice until both entries
    /// are removed); a listener that was not added changes nothing.
    virtual void removeVolumeListener(IFileSystemVolumeListener* listener) = 0;
    /// The bytes the caller may still write on the URI's volume.
    virtual std::int64_t getAvailableSpace(IURI* uri) = 0;
    /// The URIs of the file system's special folders (IURI objects).
    virtual P<IConstEnum> getSpecialFolders() = 0;
    /// The URIs of the folders that lead from the file system's root down to the URI.
    virtual P<IConstEnum> getFolderChain(IURI* uri) = 0;
    /// A cursor over the folder's entries whose names match the pattern; the null string lists
    /// every entry.
    virtual P<IFileObjectCursor> createFolderCursor(IURI* folder, const String& pattern) = 0;
    /// A cursor over the children of the folder as the platform's shell shows them.
    virtual P<IFileObjectCursor> createShellFolderCursor(IURI* folder) = 0;
    /// Whether the URI names an item of the shell rather than a plain file.
    virtual bool isShellURI(IURI* uri) = 0;
    /// The file object of the URI; CFileNotFoundError when it names nothing.
    virtual P<IFileObject> getFileObject(IURI* uri) = 0;
    /// The file system's own icon as an icon URI (see IIconFactory).
    virtual P<IURI> getIcon() = 0;
    /// Reserved for extensions of a file system; every file system of the library answers null.
    virtual P<IBase> queryExtra(IBase* argument) = 0;
    /// The version and file information of the URI's file.
    virtual P<IFileInformation> getFileInformation(IURI* uri) = 0;
    /// Copies one file; the listener, when there is one, may stop the copy, which is no error.
    /// A file system that cannot copy throws CMethodNotImplementedError, and the manager then
    /// copies through streams.
    virtual void copyFile(IURI* source, IURI* destination, bool overwrite, IProgressListener* progress);
    /// True when the file was deleted, false when it was not there or the URI is not served.
    virtual bool deleteFile(IURI* uri, bool toRecycleBin) = 0;
    /// The same for an empty folder.
    virtual bool deleteFolder(IURI* uri, bool toRecycleBin) = 0;
    /// The same for a folder with everything it holds.
    virtual bool deleteFolderTree(IURI* uri, bool toRecycleBin) = 0;
    /// Creates the folder and its missing parents; true when the folder exists afterwards.
    virtual bool createFolder(IURI* uri, bool failIfExists) = 0;
};

}  // namespace vora
