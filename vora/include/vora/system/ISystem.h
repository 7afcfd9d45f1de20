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
class IFileTimes;
class IProcessorInformation;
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

    // The operations of the other topics join these in their places, in one fixed order.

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
    /// The name of the user the process runs as, with its domain where the system gives one
    /// ("DOMAIN\user"); the system's failure becomes the library's error.
    virtual String getUserName() = 0;
    /// "\r\n".
    virtual String getLineSeparator() = 0;
    /// Whether the file exists and can be opened to tell; for a "file" URI false for any failure,
    /// never an exception for a missing or locked file. Other schemes belong to the file-system
    /// manager, which comes later: until then they throw CMethodNotImplementedError.
    virtual bool fileExists(IURI* uri) = 0;
    /// The size in bytes of the file of a "file" URI; CFileNotFoundError when there is none, also
    /// for a folder and for a name with wildcards, which name no one file. Other
    /// schemes belong to the file-system manager, which comes later: until then they throw
    /// CMethodNotImplementedError.
    virtual std::int64_t getFileSize(IURI* uri) = 0;
    /// Whether the file of a "file" URI could be opened for reading and writing with no sharing
    /// within the time, trying again after each poll interval, which is never shorter than 100 ms
    /// nor longer than the timeout; a negative timeout waits without limit and 0 makes one attempt.
    /// With mustExist false a missing file counts as free, and the file that the attempt made is
    /// deleted again; a file that was there is never deleted. False for other schemes;
    /// CInvalidArgError for a URI without a path.
    virtual bool waitForExclusiveAccess(IURI* uri, int timeoutMilliseconds, int pollMilliseconds,
                                        bool mustExist) = 0;
    /// Handles the thread's messages until quit is requested; returns at once once it has been.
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
    /// Asks the system to keep the display or the machine awake, by the flags above, for the
    /// calling thread; false when the system refused.
    virtual bool setThreadExecutionState(int flags) = 0;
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
