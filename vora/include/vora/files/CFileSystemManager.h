#pragma once

#include <cstdint>
#include <vector>

#include "vora/core/CObject.h"
#include "vora/core/IMutex.h"
#include "vora/core/P.h"
#include "vora/files/IFileSystemManager.h"
#include "vora/files/IFileSystemVolumeListener.h"
#include "vora/values/CArray.h"
#include "vora/values/TFrailArray.h"

namespace vora {

/// The library's file-system manager. Most operations on a URI go to the first registered file
/// system that serves it, asked from the last registered to the first; isShellURI,
/// getFileInformation, the deletions and createFolder ask from the first to the last. A file system
/// that cannot copy is answered by a copy through the stream manager.
///
/// The manager holds a reference to each file system. It listens to its file systems, without a
/// reference, only while it has volume listeners of its own, and passes their events on to those,
/// the last added first, naming itself as the source.
///
/// Any thread may call it. One re-entrant mutex guards the registrations and is held while a file
/// system or a listener is called, and through a whole copy by streams; a file system or a listener
/// may call the manager again on the same thread. The file and folder operations of its own take no
/// lock beyond those of the operations they call.
///
/// Whether a copy or move would land on its own source is decided on the URIs' text: scheme,
/// authority and decoded path (dot segments removed), compared ignoring letter case, and without
/// query or fragment. Names that differ only in case may be one file on the platform, and the
/// manager, which moves by copying and deleting, cannot tell; so it refuses them rather than risk
/// deleting the only copy.
class CFileSystemManager final : public CObject,
                                 public virtual IFileSystemManager,
                                 public virtual IFileSystemVolumeListener {
public:
    CFileSystemManager();
    ~CFileSystemManager() override;
    CFileSystemManager(const CFileSystemManager&) = delete;
    CFileSystemManager& operator=(const CFileSystemManager&) = delete;

    bool handlesURI(IURI* uri) override;
    bool handlesVolumeID(const String& id) override;
    P<IFileSystemVolume> getVolume(IURI* uri) override;
    P<IFileSystemVolume> getVolumeByID(const String& id) override;
    /// The volumes of every file system, in the order of registration.
    P<IConstEnum> getVolumes(const String& kind) override;
    void addVolumeListener(IFileSystemVolumeListener* listener) override;
    void addVolumeListener(const P<IFileSystemVolumeListener>& listener) override;
    void removeVolumeListener(IFileSystemVolumeListener* listener) override;
    std::int64_t getAvailableSpace(IURI* uri) override;
    /// The special folders of every file system, in the order of registration.
    P<IConstEnum> getSpecialFolders() override;
    P<IConstEnum> getFolderChain(IURI* uri) override;
    P<IFileObjectCursor> createFolderCursor(IURI* folder, const String& pattern) override;
    P<IFileObjectCursor> createShellFolderCursor(IURI* folder) override;
    bool isShellURI(IURI* uri) override;
    P<IFileObject> getFileObject(IURI* uri) override;
    /// The manager has no icon of its own: null.
    P<IURI> getIcon() override { return nullptr; }
    P<IBase> queryExtra(IBase*) override { return nullptr; }
    P<IFileInformation> getFileInformation(IURI* uri) override;
    /// The file system that serves the destination copies; when it cannot, or none serves it, the
    /// manager copies through streams: the source is opened first, so a source that cannot be read
    /// leaves the destination untouched. A copy that the listener stopped deletes what it wrote and
    /// returns normally. A file that is replaced is kept beside it until the new copy is whole and
    /// put back when the copy fails or is stopped. A source and destination that are one file throw
    /// CFileError before anything is opened.
    void copyFile(IURI* source, IURI* destination, bool overwrite, IProgressListener* progress) override;
    bool deleteFile(IURI* uri, bool toRecycleBin) override;
    bool deleteFolder(IURI* uri, bool toRecycleBin) override;
    bool deleteFolderTree(IURI* uri, bool toRecycleBin) override;
    bool createFolder(IURI* uri, bool failIfExists) override;

    void addFileSystem(IFileSystem* fileSystem) override;
    void removeFileSystem(IFileSystem* fileSystem) override;
    std::int64_t getFileSize(IURI* uri) override;
    P<IFileTimes> getFileTimes(IURI* uri) override;
    bool fileExists(IURI* uri) override;
    bool folderExists(IURI* uri) override;
    using IFileSystemManager::moveFile;
    /// A listener that asked to stop, at any point of the copy, keeps the source, whether or not
    /// the file system stopped and whether or not the destination existed before. The source goes
    /// to the recycle bin once its copy is whole; over an existing destination the copy is made
    /// beside it and replaces it only after that. A move that answers false, or throws before the
    /// source has gone, has left both files as they were; one that answers true has lost nothing.
    bool moveFile(IURI* source, IURI* destination, bool overwrite, IProgressListener* progress) override;
    /// Refuses, with CFileError and before it changes anything, a source that is no folder and a
    /// destination that is the source, lies inside it or holds it. With overwrite an existing
    /// destination tree is replaced: it is first copied beside itself, then deleted (not to the
    /// recycle bin), and put back from that copy when the new tree cannot be made whole; a
    /// destination that cannot be copied aside is not replaced. A move that fails leaves the
    /// source whole. When the source tree cannot go to the recycle bin, the move is undone and
    /// the replaced tree put back.
    bool moveFolder(IURI* source, IURI* destination, bool overwrite) override;

    void volumeArrived(IFileSystem* source, IURI* volumeRoot) override;
    void volumeRemoved(IFileSystem* source, IURI* volumeRoot) override;

private:
    /// The registered file systems as they stand, in the order of registration. The walks go over
    /// this copy, so a file system may register or unregister file systems while it is called.
    std::vector<P<IFileSystem>> fileSystems() const;
    /// The first file system, in the order asked, whose handlesURI is true for the URI; null when
    /// none is.
    P<IFileSystem> serving(IURI* uri, bool lastFirst) const;
    /// The manager's own getFileObject, with every CError turned into null.
    P<IFileObject> getFileObjectOrNull(IURI* uri);
    /// Copies the tree and deletes nothing of the source. A destination tree that it replaces is
    /// deleted once the new one is whole, or, when keptAside is given, left beside under the name
    /// it gives there, for the caller to delete or put back.
    bool moveFolderRecursive(IURI* source, IURI* destination, bool overwrite, P<IURI>* keptAside = nullptr);
    /// Copies the entries of the cursor over source into destination, a folder it makes; CFileError
    /// when destination exists already or cannot be made, or when an entry fails to copy.
    void copyTree(IURI* source, IURI* destination, IFileObjectCursor* entries);
    /// Copies a whole file through streams, creating or emptying the destination.
    void copyWhole(IURI* source, IURI* destination);
    /// Deletes a file that the manager made beside another, when it is there; a failure to delete
    /// it is not reported.
    void forget(IURI* file) noexcept;
    /// A URI beside uri, in its folder form when uri has it, that names neither a file nor a folder:
    /// its last name with ".~old" and a number.
    P<IURI> freeNameBeside(IURI* uri);
    /// The copy by streams of copyFile, under the mutex; false when it stopped after it had begun
    /// to write the destination, which the caller then deletes.
    bool copyByStreams(IURI* source, IURI* destination, bool overwrite, IProgressListener* progress);

    P<IMutex> mutex_;
    P<CArray> fileSystems_;
    P<TFrailArray<IFileSystemVolumeListener>> listeners_;
};

}  // namespace vora
