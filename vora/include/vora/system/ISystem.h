#pragma once

#include <cstdint>

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/system/CallbackList.h"
#include "vora/system/IWorker.h"
#include "vora/system/MemoryStatus.h"
#include "vora/text/String.h"
#include "vora/values/CVersion.h"

namespace vora {

class IArray;
class IEnum;
class IFileInformation;
class IFileTimes;
class IProcessorInformation;
class IProgressListener;
class IURI;

/// The library's process-level service: a registry of sub-systems, the work loop with its workers,
/// actions and idle listeners, and the platform's answers about paths and power. One object, made on
/// the first request, obtained through get.
///
/// The work loop and its message window belong to the thread that made the service, the thread
/// that first called get: runLoop, processMessage and processPendingMessages are for that thread,
/// as are the work-loop listener operations. Every other operation may be called from any thread;
/// requestQuit is how other threads end the loop.
///
/// The service is itself a worker manager: its workers run on the loop's thread at each tick, and
/// the tick follows the common period of their intervals. As a worker of another manager it reports
/// no period of its own.
class ISystem : public virtual IWorkerManager {
public:
    // The flags of setThreadExecutionState; every other bit is ignored.
    static constexpr int executionContinuous = 2;
    static constexpr int executionDisplayRequired = 4;
    static constexpr int executionSystemRequired = 8;

    // The folder kinds of getStandardFolder and getFolder; any other kind stands for the documents.
    static constexpr int folderDocuments = 0;
    static constexpr int folderMusic = 1;
    static constexpr int folderVideos = 2;
    static constexpr int folderPictures = 3;
    /// The documents folder again, under the name of old.
    static constexpr int folderPersonal = 4;
    static constexpr int folderStartup = 5;
    static constexpr int folderCommonPictures = 6;
    static constexpr int folderCommonVideos = 7;
    static constexpr int folderCommonMusic = 8;
    static constexpr int folderProfile = 9;
    /// The network and the computer have no path: only getStandardFolder knows them.
    static constexpr int folderNetwork = 10;
    static constexpr int folderComputer = 11;
    static constexpr int folderKindCount = 12;

    // The order of the operations below is part of the interface: the slots stay as they are.

    // Every answer about the machine, the user and the process below is read from the system at
    // the moment of the call.
    /// The user's default locale name, such as "en-US"; CException when the system names none.
    virtual String getUserLanguage() = 0;
    /// The system's default locale name; CException when the system names none.
    virtual String getSystemLanguage() = 0;
    /// The computer's name; empty when the system does not tell it.
    virtual String getComputerName() = 0;
    virtual int getProcessId() = 0;
    /// The version (major, minor, 0, build) and the display name of the running Windows, asked anew
    /// at every call; CException when no source gives a version.
    virtual COSVersionInfo getOSVersion() = 0;
    /// A sentence on whether the system's protection of folders against unknown programs is on,
    /// and whether this program is one of those allowed; never an error.
    virtual String getControlledFolderAccessState() = 0;
    virtual MemoryStatus getMemoryStatus() = 0;
    /// The number of logical processors.
    virtual int getProcessorCount() = 0;
    /// A new description of the processor, read now.
    virtual P<IProcessorInformation> getProcessorInformation() = 0;
    /// The calls made after each loop step that did work and whenever the loop is idle.
    virtual CallbackList& getLoopCallbacks() = 0;
    /// Opens the document as the shell does on a double click; a URI of another scheme goes to the
    /// shell as its text. Whether a program started is not told.
    virtual void shellOpen(IURI* uri) = 0;
    /// Registers an object under a type name; names that differ only in letter case are one type.
    virtual void addSubSystem(const String& type, IBase* object) = 0;
    /// Removes one registration; false when there was none. The null type means every type.
    virtual bool removeSubSystem(const String& type, IBase* object) = 0;
    /// The first object of the type; CNoSuchObjectError when there is none. The null type means
    /// every type.
    virtual P<IBase> getSubSystem(const String& type) = 0;
    /// The first object of the type, or null.
    virtual P<IBase> findSubSystem(const String& type) = 0;
    /// Every object of the type in the order of registration; never null.
    virtual P<IEnum> getSubSystems(const String& type) = 0;
    /// The "file" URI of the running program, read once when the service was made.
    virtual P<IURI> getExecutableURI() = 0;
    /// The "file" URI of the program that opens files like this one; null when there is none.
    virtual P<IURI> getAssociatedProgram(IURI* file) = 0;
    // Every folder below is a URI that ends with "/": a "file" URI where the folder has a path, a
    // "shellid" URI for a folder that only the shell can name. Null where the system knows none.
    virtual P<IURI> getLocalAppDataFolder() = 0;
    virtual P<IURI> getDesktopFolder() = 0;
    /// The process's current folder at the moment of the call, for every thread alike.
    virtual P<IURI> getCurrentFolder() = 0;
    /// The name of the user the process runs as, with its domain where the system gives one
    /// ("DOMAIN\user"); the system's failure becomes the library's error.
    virtual String getUserName() = 0;
    /// The folder of a kind above where it has a path, else its "shellid" URI; a kind without a
    /// folder of its own gives the documents folder.
    virtual P<IURI> getStandardFolder(int kind) = 0;
    /// The "shellid" URI of a folder of a kind up to folderProfile, but the common music folder's
    /// "file" URI; any other kind, and a kind the system cannot find, give the documents folder's.
    virtual P<IURI> getFolder(int kind) = 0;
    virtual P<IURI> getWindowsFolder() = 0;
    virtual P<IURI> getTempFolder() = 0;
    /// A new empty file in the temporary folder, named prefix, eight hex digits and suffix, and
    /// remembered for deleteTempFiles.
    virtual P<IURI> createTempFile(const String& prefix, const String& suffix) = 0;
    /// Deletes the remembered temporary files that are still there, then forgets them all; a
    /// deletion that throws leaves them remembered.
    virtual void deleteTempFiles() = 0;
    /// A new empty file in the folder, which is made first where it is missing, named prefix, eight
    /// upper-case hex digits and suffix. The file is on disk when the call returns. A prefix or
    /// suffix holding a separator or another character that no name may hold throws
    /// CInvalidArgError naming it, so that the name never leaves the folder; a name that would be a
    /// device's has its first character written as "_", as cleanFileName writes it.
    virtual P<IURI> createUniqueFile(IURI* folder, const String& prefix, const String& suffix) = 0;
    /// A new folder in the temporary folder, not remembered.
    virtual P<IURI> createTempFolder(const String& prefix, const String& suffix) = 0;
    /// A new folder inside the folder, made with its missing parents; its URI ends with "/". The
    /// prefix and suffix are refused, and the name cleaned, as for createUniqueFile.
    virtual P<IURI> createUniqueFolder(IURI* folder, const String& prefix, const String& suffix) = 0;
    /// "\r\n".
    virtual String getLineSeparator() = 0;
    // The operations on one URI below serve a "file" URI themselves and hand every other scheme to
    // the file-system manager (IFileSystemManager); those on two URIs stay local only when both
    // are "file" URIs.

    /// Whether the file exists and can be opened to tell; for a "file" URI false for any failure,
    /// never an exception for a missing or locked file.
    virtual bool fileExists(IURI* uri) = 0;
    /// Whether the folder exists, for a "file" URI with or without its final "/"; false for a file,
    /// for the empty URI and for any failure.
    virtual bool folderExists(IURI* uri) = 0;
    /// The size in bytes of the file; CFileNotFoundError when there is none, also for a folder and
    /// for a name with wildcards, which name no one file.
    virtual std::int64_t getFileSize(IURI* uri) = 0;
    /// The version record and size of the file.
    virtual P<IFileInformation> getFileInformation(IURI* uri) = 0;
    /// Whether the URI lies on a removable volume; false for anything that cannot be told, never an
    /// exception.
    virtual bool isRemovableVolume(IURI* uri) = 0;
    /// Whether the file of a "file" URI could be opened for reading and writing with no sharing
    /// within the time, trying again after each poll interval, which is never shorter than 100 ms
    /// nor longer than the timeout; a negative timeout waits without limit and 0 makes one attempt.
    /// With mustExist false a missing file counts as free, and the file that the attempt made is
    /// deleted again; a file that was there is never deleted. False for other schemes;
    /// CInvalidArgError for a URI without a path.
    virtual bool waitForExclusiveAccess(IURI* uri, int timeoutMilliseconds, int pollMilliseconds,
                                        bool mustExist) = 0;
    /// Moves one file; the listener hears 0 of its size before and all of it after, and cannot
    /// stop a local move. Without overwrite an existing destination is an error; with it, the
    /// destination is replaced in one step, so that a move that fails leaves it as it was. A file
    /// moved onto itself is an error; a new spelling of its name in other letter case renames it.
    /// CFileNotFoundError for a missing source, CInvalidArgError for a URI without a path,
    /// CFileError for any other failure, with the code and the system's text.
    virtual void moveFile(IURI* source, IURI* destination, bool overwrite, IProgressListener* progress) = 0;
    /// The same without a listener.
    virtual void moveFile(IURI* source, IURI* destination, bool overwrite) = 0;
    /// Moves a folder with all it holds. With overwrite an existing destination folder is set aside
    /// first and deleted only once the move has succeeded; a move that fails puts it back. A source
    /// that is no folder, and a destination that is the source, lies inside it or holds it, are
    /// refused before anything changes; a new spelling of the name in other letter case renames
    /// it. CFileError for every failure.
    virtual void moveFolder(IURI* source, IURI* destination, bool overwrite) = 0;
    /// Copies one file; true unless the listener stopped the copy, which is no error. A source and
    /// destination that are one file are an error, and nothing is written.
    virtual bool copyFile(IURI* source, IURI* destination, bool overwrite, IProgressListener* progress) = 0;
    /// The same without a listener.
    virtual bool copyFile(IURI* source, IURI* destination, bool overwrite) = 0;
    /// A local copy of a file of any scheme, in the folder, under its cleaned name or, where that
    /// is taken, the name with "-" and a number before its extension; a "file" URI is its own local
    /// copy and gives an equal URI. Null when the file system has no such file or the listener
    /// (onFileProgress) stopped the copy; a copy that stops or fails leaves no part behind.
    virtual P<IURI> makeLocalCopy(IURI* folder, IURI* source, IProgressListener* progress) = 0;
    /// True when the file was deleted; false when it was not there and for the empty URI.
    virtual bool deleteFile(IURI* uri) = 0;
    /// The same, to the recycle bin.
    virtual bool recycleFile(IURI* uri) = 0;
    /// The same for an empty folder.
    virtual bool deleteFolder(IURI* uri) = 0;
    /// The same for a folder with all it holds.
    virtual bool deleteFolderTree(IURI* uri) = 0;
    /// The same for a folder, to the recycle bin.
    virtual bool recycleFolder(IURI* uri) = 0;
    /// Creates the folder; true when it exists afterwards.
    virtual bool createFolder(IURI* uri, bool failIfExists) = 0;
    /// Creates the folder and every missing parent, the outermost first. The error of the file
    /// system's folder creation ("vora.CFileSystem.CreateFolderFailed") when the folder is not there
    /// at the end.
    virtual void createFolderWithParents(IURI* uri, bool failIfExists) = 0;
    /// Handles the thread's messages until quit is requested; returns at once once it has been.
    /// (Not run: that is IWorker's, one step of the loop.)
    virtual void runLoop() = 0;
    /// Waits for the thread's next message and handles it.
    virtual void processMessage() = 0;
    /// Handles one message if one is waiting; false when there was none.
    virtual bool processPendingMessages() = 0;
    /// The action runs once, on the loop's thread, in the next step of the loop; the service holds
    /// a reference until then.
    virtual void queueAction(IAction* action) = 0;
    /// Ends the loop after its current step and wakes it; the request is never taken back.
    virtual void requestQuit() = 0;
    virtual bool isQuitRequested() = 0;
    /// A number the service keeps for its users and gives no meaning; 0 at first.
    virtual void setUserValue(int value) = 0;
    virtual int getUserValue() = 0;
    /// The paths service's operations of the same names (IPathes).
    virtual String uriToPath(IURI* uri, int otherSchemes) = 0;
    virtual P<IURI> pathToURI(const String& path) = 0;
    virtual bool isRelativePath(const String& path) = 0;
    /// Whether a touch screen or pen is ready for input; false on the Windows XP family.
    virtual bool hasTouchInput() = 0;
    /// Without its message window the loop gets no ticks and a quit request does not wake it.
    virtual void setMessageWindowEnabled(bool enabled) = 0;
    /// Work-loop listeners are told, oldest first, whenever the loop finds no message waiting.
    virtual void addWorkLoopListener(IWorkLoopListener* listener) = 0;
    /// The same, holding a reference until the listener is removed or the service goes.
    virtual void addOwnedWorkLoopListener(IWorkLoopListener* listener) = 0;
    /// Removes one entry of the listener; false when it has none.
    virtual bool removeWorkLoopListener(IWorkLoopListener* listener) = 0;
    // The lists below are new at every call and the caller's own; empty when the system tells
    // nothing.
    /// The IDisplayInformation of every display adapter attached to the desktop.
    virtual P<IArray> getDisplayDevices() = 0;
    /// The IGraphicsAdapter of every graphics adapter the system's management service knows.
    virtual P<IArray> getGraphicsAdapters() = 0;
    /// The INetworkAdapterInformation of every Ethernet and wireless adapter; loopback, tunnels
    /// and other kinds are left out. COutOfmemoryException when the system's list finds no room.
    virtual P<IEnum> getNetworkAdapters() = 0;
    /// A new object with the time stamps of the file, read now; for a URI of any scheme, and never
    /// an error for a file it cannot read, whose times are all 0.
    virtual P<IFileTimes> getFileTimes(IURI* uri) = 0;
    /// The text as a file name: every character that no name may hold, the controls, DEL and "/"
    /// included, becomes replacement, or the escape of its UTF-8 bytes ("%3A") where replacement
    /// is the null string; then the trailing blanks and dots and the leading blanks go. A name that
    /// would be a device's ("NUL", "aux.txt", "COM1", in any letter case) has its first character
    /// written the same way.
    virtual String cleanFileName(const String& text, const String& replacement) = 0;
    /// The same for a path: "/" stays, and so does the colon of a drive ("C:" or "/C:") where
    /// allowDriveColon says so; each name of the path that would be a device's is cleaned.
    virtual String cleanPath(const String& text, const String& replacement, bool allowDriveColon) = 0;
    /// Asks the system to keep the display or the machine awake, by the flags above, for the
    /// calling thread; false when the system refused.
    virtual bool setThreadExecutionState(int flags) = 0;
    /// The place below targetBase that source has below sourceBase; a relative source is already
    /// that place. Both bases are absolute directory URIs (sourceBase only for an absolute source).
    /// The result always lies inside targetBase: null for a source outside sourceBase, for one
    /// whose ".." climbs out, and for any base that is not as required. Into a "file" tree from a
    /// tree of another scheme, the relative part is cleaned as a path, each escape then written as
    /// "_" and its hex digits; into a "wpd" or "wmd" tree whose base has a fragment, the result
    /// takes that fragment.
    virtual P<IURI> rebaseURI(IURI* source, IURI* sourceBase, IURI* targetBase) = 0;
    /// Whether the process draws at the screen's resolution rather than being scaled by the system;
    /// worked out once for the life of the process.
    virtual bool isProcessDPIAware() = 0;
    /// The process's awareness of the screen resolution as the system numbers it (0 unaware,
    /// 1 system aware, 2 aware of each monitor); 1 where the system cannot tell.
    virtual int getProcessDPIAwareness() = 0;

    /// The process-wide service, made on the first call, on the calling thread; never null.
    static const P<ISystem>& get();
};

}  // namespace vora
