// The system service as an object: its making and ending, the sub-system registry, the user value,
// the path operations it hands on and the power request.

#include "vora/win32/system/CSystem.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdlib>

#include "vora/core/errors.h"
#include "vora/uri/IURI.h"
#include "vora/values/CArray.h"
#include "vora/values/CPartitionedBucket.h"
#include "vora/values/IEnum.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/base/win32Toolkit.h"
#include "vora/win32/system/CFileSystem.h"

namespace vora::win32 {

namespace {

/// GetUserNameExW of secur32.dll, which stays loaded for the life of the process; null before
/// Windows 2000, which has no such call.
GetUserNameExFunction findGetUserNameEx() {
    if (!isOSVersionAtLeast(5, 0, -1, -1)) return nullptr;
    const HMODULE secur32 = LoadLibraryA("secur32.dll");
    if (!secur32) return nullptr;
    return procAddress<GetUserNameExFunction>(secur32, "GetUserNameExW");
}

}  // namespace

CSystem::CSystem()
    : asWorker_(newObject<CWorkerManager>()),
      messageHandlers_(newObject<TFrailArray<IWin32SystemMessageHandler>>()),
      workLoopListeners_(newObject<TFrailArray<IWorkLoopListener>>()),
      subSystems_(newObject<CPartitionedBucket>()) {
    pathes_ = IPathes::get();
    // A missing disk or a damaged file becomes an error code for the caller, not a system dialog.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    fileSystem_ = newObject<CFileSystem>();
    lock_ = createMutex();
    randomLock_ = createMutex();
    userNameEx_ = findGetUserNameEx();
    openMessageWindow();
    std::srand(timeGetTime());
    initExecutableURI();
}

CSystem::~CSystem() {
    const CMutexLock lock(lock_);
    closeMessageWindow();
    releaseWorkers();
    workLoopListeners_->clear();
}

void CSystem::addSubSystem(const String& type, IBase* object) {
    const CMutexLock lock(lock_);
    subSystems_->add(type, object);
}

bool CSystem::removeSubSystem(const String& type, IBase* object) {
    const CMutexLock lock(lock_);
    return subSystems_->removeItem(type, object);
}

P<IBase> CSystem::getSubSystem(const String& type) {
    P<IBase> found = findSubSystem(type);
    if (!found) throw CNoSuchObjectError(String("No sub system of type ") + type + " was found.");
    return found;
}

P<IBase> CSystem::findSubSystem(const String& type) {
    const CMutexLock lock(lock_);
    const P<IEnum> objects = subSystems_->enumerate(type);
    return objects->hasMoreElements() ? objects->nextMutableElement() : P<IBase>();
}

P<IEnum> CSystem::getSubSystems(const String& type) {
    const CMutexLock lock(lock_);
    // The bucket's own enumeration would follow later changes made by other threads.
    const P<IArray> snapshot = newObject<CArray>(10);
    snapshot->addAll(subSystems_->enumerate(type).get());
    return snapshot->enumerate();
}

void CSystem::setUserValue(int value) {
    const CMutexLock lock(lock_);
    userValue_ = value;
}

int CSystem::getUserValue() {
    const CMutexLock lock(lock_);
    return userValue_;
}

String CSystem::uriToPath(IURI* uri, int otherSchemes) {
    return pathes_->uriToPath(uri, otherSchemes);
}

P<IURI> CSystem::pathToURI(const String& path) {
    return pathes_->pathToURI(path);
}

bool CSystem::isRelativePath(const String& path) {
    return pathes_->isRelativePath(path);
}

EXECUTION_STATE executionStateFor(int flags) {
    EXECUTION_STATE state = 0;
    if (flags & ISystem::executionContinuous) state |= ES_CONTINUOUS;
    if (flags & ISystem::executionDisplayRequired) state |= ES_DISPLAY_REQUIRED;
    if (flags & ISystem::executionSystemRequired) state |= ES_SYSTEM_REQUIRED;
    return state;
}

bool CSystem::setThreadExecutionState(int flags) {
    return SetThreadExecutionState(executionStateFor(flags)) != 0;
}

}  // namespace vora::win32
