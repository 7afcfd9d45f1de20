#pragma once

#include <windows.h>

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/IMutex.h"
#include "vora/core/P.h"
#include "vora/files/IFileSystem.h"
#include "vora/files/IFileSystemVolumeListener.h"
#include "vora/system/IPathes.h"
#include "vora/values/TFrailArray.h"
#include "vora/win32/base/CMessageWindow.h"
#include "vora/win32/files/CVolumeManager.h"

namespace vora::win32 {

/// The file system of the local machine: "file" URIs name files and folders by their Windows
/// paths, "shellid" URIs name items of the shell's namespace by their item-ID lists. It lists the
/// volumes and tells its volume listeners when a drive letter arrives or goes, walks folders, makes
/// file objects, and copies, deletes and creates files and folders ("file" URIs only).
///
/// Volume events come from a hidden message window that the first addVolumeListener makes on the
/// calling thread: they arrive only while that thread dispatches window messages, and listeners
/// are called there, newest first, as they stood when the event came. One re-entrant lock guards
/// the listeners and the window; it is not held while a listener is called, so a listener may add
/// and remove listeners, itself included, or wait for another thread that does. Every other
/// operation keeps no state and may run on any thread at once.
///
/// The disk-changing operations hold to one rule: one that fails or is stopped loses nothing that
/// was there before, and touches nothing outside what it was asked to change. A folder link met in
/// a tree that is being deleted is removed as a link; what it points to stays.
class CFileSystem final : public CObject,
                          public virtual IFileSystem,
                          public virtual CMessageWindow::IMessageListener {
public:
    CFileSystem();
    ~CFileSystem() override;
    CFileSystem(const CFileSystem&) = delete;
    CFileSystem& operator=(const CFileSystem&) = delete;

    /// "file" and "shellid", in any letter case; a URI without a scheme is not served.
    bool handlesURI(IURI* uri) override;
    /// Identifiers that begin with "osfs:", case-sensitively.
    bool handlesVolumeID(const String& id) override;
    P<IFileSystemVolume> getVolume(IURI* uri) override;
    P<IFileSystemVolume> getVolumeByID(const String& id) override;
    P<IConstEnum> getVolumes(const String& kind) override;
    void addVolumeListener(IFileSystemVolumeListener* listener) override;
    void addVolumeListener(const P<IFileSystemVolumeListener>& listener) override;
    /// The message window stays when the last listener goes.
    void removeVolumeListener(IFileSystemVolumeListener* listener) override;
    std::int64_t getAvailableSpace(IURI* uri) override;
    P<IConstEnum> getSpecialFolders() override;
    P<IConstEnum> getFolderChain(IURI* uri) override;
    P<IFileObjectCursor> createFolderCursor(IURI* folder, const String& pattern) override;
    P<IFileObjectCursor> createShellFolderCursor(IURI* folder) override;
    /// Every URI but a "file" one, a URI without a scheme included.
    bool isShellURI(IURI* uri) override;
    P<IFileObject> getFileObject(IURI* uri) override;
    /// A small drive picture as a new "embeddedresourceicon" URI on every call.
    P<IURI> getIcon() override;
    P<IBase> queryExtra(IBase* argument) override;
    P<IFileInformation> getFileInformation(IURI* uri) override;

    /// Copies one file of a "file" URI to another. CInvalidArgError for an empty or folder URI,
    /// CMethodNotImplementedError for other schemes, CFileError "Error copying file ..." with the
    /// system's text for any failure, copying a file onto itself (by any name) included. A copy
    /// that the listener stops, or that this object's destruction stops, returns normally and
    /// leaves the target as it was: a file that it replaces is replaced only once the new copy is
    /// whole.
    void copyFile(IURI* source, IURI* destination, bool overwrite, IProgressListener* progress) override;
    /// False for an empty URI, for a scheme other than "file", for a URI whose path is empty and
    /// for a file that is not there; a read-only file is deleted too. CError "Error deleting the
    /// file ..." for any other failure, with the file's attributes as they were. With toRecycleBin
    /// the shell moves the file to the recycle bin, as for every deletion below; a name with "*"
    /// or "?" gives false then, since the shell would take it as a pattern.
    bool deleteFile(IURI* uri, bool toRecycleBin) override;
    /// The same for an empty folder; CError "Error deleting folder ..." for one that is not empty.
    bool deleteFolder(IURI* uri, bool toRecycleBin) override;
    /// The folder, its files (read-only ones included) and its sub-folders. A link to a folder is
    /// removed without what it points to. A failure ends the deletion with its error; what was
    /// deleted until then stays deleted.
    bool deleteFolderTree(IURI* uri, bool toRecycleBin) override;
    /// Creates the folder and its missing parents. True when the folder exists afterwards (with
    /// failIfExists, CError "Error creating folder ..." when it existed before); false only for a
    /// root folder that does not exist; CError "... the URI specified is not a folder." when a
    /// file has that name.
    bool createFolder(IURI* uri, bool failIfExists) override;

    /// Turns a volume's WM_DEVICECHANGE into volume events, one for each drive letter.
    void onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    /// The root of the volume that holds a Windows path, told from the path alone, for when
    /// Windows tells none: \\server\share\ of a server path, D:\ of a drive path.
    /// CURITypeNotSupportedError for any other path.
    static String mountPointOfPath(const String& path);

private:
    void addListener(IFileSystemVolumeListener* listener, bool owned);
    /// Tells every listener of the root's arrival or removal; false for an empty root or one that
    /// has no URI.
    bool fireVolumeEvent(const String& rootPath, bool arrived);
    /// Whether the listener has an entry now.
    bool isListening(IFileSystemVolumeListener* listener);

    static DWORD CALLBACK copyProgressRoutine(LARGE_INTEGER totalFileSize,
                                              LARGE_INTEGER totalBytesTransferred, LARGE_INTEGER streamSize,
                                              LARGE_INTEGER streamBytesTransferred, DWORD streamNumber,
                                              DWORD callbackReason, HANDLE sourceFile, HANDLE destinationFile,
                                              LPVOID data);
    /// CopyFileW, or CopyFileExW with the listener; the error code of a failure, 0 for success and
    /// ERROR_REQUEST_ABORTED for a copy that was stopped.
    DWORD copyOnce(const String& sourcePath, const String& targetPath, bool failIfExists,
                   IProgressListener* progress);
    bool removeFile(const String& path);
    bool removeFolder(const String& path);
    bool removeFolderTree(const String& folderPath);
    bool shellDeleteUndoable(IURI* uri);

    CVolumeManager volumeManager_;
    P<IMutex> lock_;
    P<TFrailArray<IFileSystemVolumeListener>> volumeListeners_;
    P<CMessageWindow> messageWindow_;
    P<IPathes> pathes_;
    /// CopyFileExW's cancel flag: set once, by the destructor, it stops a copy on any thread.
    BOOL closing_ = FALSE;
};

}  // namespace vora::win32
