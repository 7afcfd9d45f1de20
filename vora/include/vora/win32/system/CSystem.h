#pragma once

#include <windows.h>

#include <shtypes.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

#include "vora/core/IMutex.h"
#include "vora/core/P.h"
#include "vora/files/IFileSystem.h"
#include "vora/system/CWorkerManager.h"
#include "vora/system/IPathes.h"
#include "vora/values/IPartitionedBucket.h"
#include "vora/values/TFrailArray.h"
#include "vora/win32/base/CMessageWindow.h"
#include "vora/win32/base/CWindowTimer.h"
#include "vora/win32/system/IWin32System.h"
#include "vora/win32/system/systemInformation.h"

namespace vora::win32 {

/// The tick period of the work loop for the common interval of the service's workers: 100 ms when
/// no worker wants a period, never less than 20 ms.
int timerPeriodFor(int commonInterval);
/// The Windows execution state that ISystem::setThreadExecutionState asks for with these flags.
EXECUTION_STATE executionStateFor(int flags);

/// The system service behind ISystem and IWin32System.
///
/// It owns a hidden message window and a window timer on it, both of the thread that made the
/// service; each tick of the timer runs one step of the work loop (run): the workers, then the
/// thread's pending messages, then the queued actions, then, when any of those did something, the
/// loop callbacks. A private message posted to the window wakes a loop that waits for messages.
///
/// One re-entrant lock guards the workers, the sub-systems, the action queue, the quit request, the
/// user value and the message window. It is let go while a worker or an action runs and while
/// messages are pumped, so those may call back into the service, also from other threads; it is
/// held while the loop callbacks and work-loop listeners are called and while processMessage and
/// processPendingMessages handle their message, but not while processMessage waits for one. The
/// work-loop listeners and message handlers belong to the loop's thread and take no lock.
///
/// What a worker, an action, a listener, a handler or a callback throws passes out of the step or
/// the loop that called it, with the lock let go.
class CSystem final : public CWorkerManager,
                      public virtual IWin32System,
                      public virtual CWindowTimer::ITimerListener {
public:
    /// Posted to the message window to wake the loop's thread; nothing handles it.
    static constexpr UINT wakeUpMessage = WM_USER + 333;

    /// On the thread whose loop it will be. CError "Error creating window." when Windows makes no
    /// message window.
    CSystem();
    ~CSystem() override;

    String getUserLanguage() override;
    String getSystemLanguage() override;
    String getComputerName() override;
    int getProcessId() override;
    COSVersionInfo getOSVersion() override;
    String getControlledFolderAccessState() override;
    MemoryStatus getMemoryStatus() override;
    int getProcessorCount() override;
    P<IProcessorInformation> getProcessorInformation() override;
    CallbackList& getLoopCallbacks() override { return loopCallbacks_; }
    void shellOpen(IURI* uri) override;
    void addSubSystem(const String& type, IBase* object) override;
    bool removeSubSystem(const String& type, IBase* object) override;
    P<IBase> getSubSystem(const String& type) override;
    P<IBase> findSubSystem(const String& type) override;
    /// A snapshot, which later registrations do not change.
    P<IEnum> getSubSystems(const String& type) override;
    P<IURI> getExecutableURI() override;
    P<IURI> getAssociatedProgram(IURI* file) override;
    P<IURI> getLocalAppDataFolder() override;
    P<IURI> getDesktopFolder() override;
    P<IURI> getCurrentFolder() override;
    String getUserName() override;
    P<IURI> getStandardFolder(int kind) override;
    P<IURI> getFolder(int kind) override;
    P<IURI> getWindowsFolder() override;
    P<IURI> getTempFolder() override;
    /// For one thread at a time, with deleteTempFiles: the list of temporary files has no lock.
    P<IURI> createTempFile(const String& prefix, const String& suffix) override;
    void deleteTempFiles() override;
    P<IURI> createUniqueFile(IURI* folder, const String& prefix, const String& suffix) override;
    P<IURI> createTempFolder(const String& prefix, const String& suffix) override;
    P<IURI> createUniqueFolder(IURI* folder, const String& prefix, const String& suffix) override;
    String getLineSeparator() override { return "\r\n"; }
    bool fileExists(IURI* uri) override;
    bool folderExists(IURI* uri) override;
    std::int64_t getFileSize(IURI* uri) override;
    P<IFileInformation> getFileInformation(IURI* uri) override;
    bool isRemovableVolume(IURI* uri) override;
    bool waitForExclusiveAccess(IURI* uri, int timeoutMilliseconds, int pollMilliseconds,
                                bool mustExist) override;
    void moveFile(IURI* source, IURI* destination, bool overwrite, IProgressListener* progress) override;
    void moveFile(IURI* source, IURI* destination, bool overwrite) override;
    void moveFolder(IURI* source, IURI* destination, bool overwrite) override;
    bool copyFile(IURI* source, IURI* destination, bool overwrite, IProgressListener* progress) override;
    bool copyFile(IURI* source, IURI* destination, bool overwrite) override;
    P<IURI> makeLocalCopy(IURI* folder, IURI* source, IProgressListener* progress) override;
    bool deleteFile(IURI* uri) override;
    bool recycleFile(IURI* uri) override;
    bool deleteFolder(IURI* uri) override;
    bool deleteFolderTree(IURI* uri) override;
    bool recycleFolder(IURI* uri) override;
    bool createFolder(IURI* uri, bool failIfExists) override;
    void createFolderWithParents(IURI* uri, bool failIfExists) override;
    void runLoop() override;
    void processMessage() override;
    bool processPendingMessages() override;
    void queueAction(IAction* action) override;
    void requestQuit() override;
    bool isQuitRequested() override;
    void setUserValue(int value) override;
    int getUserValue() override;
    String uriToPath(IURI* uri, int otherSchemes) override;
    P<IURI> pathToURI(const String& path) override;
    bool isRelativePath(const String& path) override;
    bool hasTouchInput() override;
    /// On the loop's thread: the new window belongs to the calling thread.
    void setMessageWindowEnabled(bool enabled) override;
    void addWorkLoopListener(IWorkLoopListener* listener) override;
    void addOwnedWorkLoopListener(IWorkLoopListener* listener) override;
    bool removeWorkLoopListener(IWorkLoopListener* listener) override;
    P<IArray> getDisplayDevices() override;
    /// Through the calling thread's apartment, which it joins as a multi-threaded one when it has none.
    P<IArray> getGraphicsAdapters() override;
    P<IEnum> getNetworkAdapters() override;
    P<IFileTimes> getFileTimes(IURI* uri) override;
    String cleanFileName(const String& text, const String& replacement) override;
    String cleanPath(const String& text, const String& replacement, bool allowDriveColon) override;
    bool setThreadExecutionState(int flags) override;
    P<IURI> rebaseURI(IURI* source, IURI* sourceBase, IURI* targetBase) override;
    bool isProcessDPIAware() override;
    int getProcessDPIAwareness() override;

    int getDllVersion(const String& dllName) override;
    int getShell32Version() override;
    int getShlwapiVersion() override;
    int getComctl32Version() override;
    bool isShell32VersionAtLeast(int major, int minor) override;
    bool isShlwapiVersionAtLeast(int major, int minor) override;
    bool isComctl32VersionAtLeast(int major, int minor) override;
    ITEMIDLIST* splitItemIDList(const ITEMIDLIST* list, ITEMIDLIST** last) override;
    void* bindToParent(const ITEMIDLIST* list, REFIID riid, ITEMIDLIST** last) override;
    void* bindToObject(const ITEMIDLIST* list, REFIID riid) override;
    void* getUIObjectOf(const ITEMIDLIST* list, REFIID riid, HWND owner) override;
    ITEMIDLIST* resolveShellLink(const ITEMIDLIST* list, bool copyWhenNotLink) override;
    IShellFolder* getDesktopShellFolder() override;
    String getPathFromItemIDList(const ITEMIDLIST* list, bool resolveLinks) override;
    P<IURI> getURIFromItemIDList(const ITEMIDLIST* list, bool resolveLinks) override;
    ITEMIDLIST* copyItemIDList(const ITEMIDLIST* list) override;
    void freeShellMemory(void* memory) override;
    void* allocShellMemory(std::size_t bytes) override;
    bool isWindowsNT() override;
    bool isWindows98Or2000OrLater() override;
    bool isWindowsMEOr2000OrLater() override;
    bool isWindows2000OrLater() override;
    bool isWindowsXPFamily() override;
    bool isWindowsXPOrLater() override;
    bool isWindowsVistaOrLater() override;
    bool isWindows7OrLater() override;
    bool isWindows8OrLater() override;
    P<IURI> getSpecialFolderURI(int csidl) override;
    bool isRecycleBinItem(IURI* uri) override;

    /// The service's own workers; adding and removing leave the tick period alone until a worker
    /// reports a change.
    void addWorker(IWorker* worker) override;
    void addOwnedWorker(IWorker* worker) override;
    void removeWorker(IWorker* worker) override;
    /// Recomputes the workers' common interval and sets the tick period from it; a period that
    /// stays the same keeps the time already waited for the next tick.
    void workerChanged(IWorker* worker) override;
    /// One step of the work loop. Called inside a step of this service on the same thread (a tick
    /// pumped while a slow worker's step runs, or a worker, action or window that calls it), it does
    /// nothing: the step under way goes on, and the loop tests for quit when that step returns, so
    /// however slow the workers are, the stack stays flat and a quit request is heard.
    void run() override;
    int getInterval() override;
    void attachManager(IWorkerManager* manager) override;
    bool detachManager(IWorkerManager* manager) override;

    void onTimer(CWindowTimer* timer) override;

    /// Message handlers are offered each message the loop takes, newest first, before it is
    /// dispatched; the list holds no reference. For the loop's thread.
    void addMessageHandler(IWin32SystemMessageHandler* handler);
    bool removeMessageHandler(IWin32SystemMessageHandler* handler);
    /// Whether a handler took the message.
    virtual bool dispatchToMessageHandlers(MSG* message);

private:
    /// The display name of the version record, with the facts of the running system.
    static String buildOSDisplayName(OSVERSIONINFOEXW version);
    /// The cached version of a library, asked for when the cache holds none yet.
    int cachedDllVersion(std::atomic<int>& cache, const String& dllName);
    /// The state of Controlled Folder Access for the running program; never throws.
    int getControlledFolderAccessCode();
    /// The executable's URI, read once by the constructor.
    void initExecutableURI();
    /// The "file" URI of a known folder; null when the shell has no path for it.
    P<IURI> getKnownFolderURI(const KNOWNFOLDERID& id);
    /// The root of the first fixed drive from C: on; null when there is none.
    P<IURI> getFirstFixedDriveURI();
    /// The "shellid" URI of a CSIDL's folder, path or not; null for a CSIDL the system does not know.
    P<IURI> getSpecialFolderShellURI(int csidl);
    /// The service's own file system for a "file" URI, the file-system manager for any other.
    P<IFileSystem> fileSystemFor(IURI* uri);
    /// The next value of the process-wide generator, drawn under a lock of its own.
    std::uint32_t drawRandom();
    /// The local moves of moveFile and moveFolder.
    void moveLocalFile(IURI* source, IURI* destination, bool overwrite, IProgressListener* progress);
    /// A move of a file to another volume: the copy is made beside the destination and takes its
    /// name (replacing a file there when replace is set) in one step, then the source goes. Throws
    /// the move's error; the destination is as it was, with nothing beside it, unless the copy
    /// arrived whole.
    void moveAcrossVolumes(const String& from, const String& to, bool replace);
    void moveLocalFolder(IURI* source, IURI* destination, bool overwrite);
    /// The text value of a registry key, or defaultValue when the key, the value or the read fails.
    static String readRegistryString(HKEY root, const String& subKey, const String& valueName,
                                     const String& defaultValue);

    void openMessageWindow();
    void closeMessageWindow();
    /// A message taken from the queue: a quit message requests quit, then the handlers are offered
    /// it, and when none takes it, it is translated and dispatched.
    void handleTakenMessage(MSG& message);
    void handleWaitedMessage(MSG& message);
    /// Handles every message now queued for the thread, and says how many there were.
    int pumpPendingMessages();
    /// The loop callbacks, then the work-loop listeners, with the lock held.
    void notifyIdle();

    P<IPathes> pathes_;
    P<CWindowTimer> timer_;
    /// The service's face as a worker of another manager: it never holds a worker of its own.
    P<CWorkerManager> asWorker_;
    P<TFrailArray<IWin32SystemMessageHandler>> messageHandlers_;
    P<TFrailArray<IWorkLoopListener>> workLoopListeners_;
    P<CMessageWindow> messageWindow_;
    /// Looked up once by the constructor; null where secur32.dll does not offer it.
    GetUserNameExFunction userNameEx_ = nullptr;
    // The library versions, -1 until first asked for.
    std::atomic<int> shell32Version_{-1};
    std::atomic<int> shlwapiVersion_{-1};
    std::atomic<int> comctl32Version_{-1};
    P<IMutex> lock_;
    P<IPartitionedBucket> subSystems_;
    std::atomic<std::int32_t> quitRequested_{0};
    int userValue_ = 0;
    std::deque<P<IAction>> actions_;
    /// What createTempFile made, for deleteTempFiles.
    std::vector<P<IURI>> tempFiles_;
    P<IURI> executableURI_;
    CallbackList loopCallbacks_;
    /// The file system for "file" URIs, the service's own.
    P<IFileSystem> fileSystem_;
    P<IMutex> randomLock_;
};

}  // namespace vora::win32
