#pragma once

#include "vora/core/IBase.h"

namespace vora {

class IWorkerManager;

/// Periodic work, done a pass at a time by the worker manager that holds it.
class IWorker : public virtual IBase {
public:
    /// One pass of work.
    virtual void run() = 0;
    /// The period the worker wants, in milliseconds; 0 for none.
    virtual int getInterval() = 0;
    /// The worker has been added to the manager.
    virtual void attachManager(IWorkerManager* manager) = 0;
    /// The worker has been removed from the manager; false when it was not attached to it.
    virtual bool detachManager(IWorkerManager* manager) = 0;
};

/// Holds workers and runs them when it is run itself, over one common period: the greatest common
/// divisor of the periods its workers want. A manager is a worker too, so managers nest.
class IWorkerManager : public virtual IWorker {
public:
    /// Holds the worker without a reference.
    virtual void addWorker(IWorker* worker) = 0;
    /// Holds the worker and a reference to it.
    virtual void addOwnedWorker(IWorker* worker) = 0;
    virtual void removeWorker(IWorker* worker) = 0;
    /// A held worker's period may have changed.
    virtual void workerChanged(IWorker* worker) = 0;
};

/// Told by the system service's work loop whenever the thread's message queue has run empty.
class IWorkLoopListener : public virtual IBase {
public:
    virtual void onIdle() = 0;
};

/// Work handed to the system service's loop, done once on the loop's thread.
class IAction : public virtual IBase {
public:
    virtual void run() = 0;
};

}  // namespace vora
