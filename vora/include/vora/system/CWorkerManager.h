#pragma once

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/system/IWorker.h"
#include "vora/values/TFrailArray.h"

namespace vora {

/// The greatest common divisor by Euclid's algorithm; 1 when either number is 0.
int greatestCommonDivisor(int a, int b);

/// The worker manager. Its common interval is recomputed whenever its workers change or one of them
/// reports a change, and each recomputation is reported to the managers it is attached to.
///
/// No lock: its users serialise access. A pass of run, and every other walk over the workers or
/// parents, sees the lists as they stood when it began, so a worker may remove itself or another
/// one while it runs: none runs twice, none still held is skipped.
///
/// A manager does not leave its parents when it is destroyed; they must remove it first.
class CWorkerManager : public CObject, public virtual IWorkerManager {
public:
    CWorkerManager();
    ~CWorkerManager() override;
    CWorkerManager(const CWorkerManager&) = delete;
    CWorkerManager& operator=(const CWorkerManager&) = delete;

    /// Adding a worker twice holds it twice. The worker is told after the interval is recomputed.
    void addWorker(IWorker* worker) override;
    void addOwnedWorker(IWorker* worker) override;
    /// The worker is told before it leaves the list; a worker that is not held is told all the same.
    void removeWorker(IWorker* worker) override;
    void workerChanged(IWorker* worker) override;

    /// Runs each worker once, newest first.
    void run() override;
    /// The common interval of the workers' periods, 0 when none wants one.
    int getInterval() override { return interval_; }
    void attachManager(IWorkerManager* manager) override;
    bool detachManager(IWorkerManager* manager) override;

    /// Asks the workers for their periods from the first added to the last, stopping once their
    /// common divisor is 1, then tells the parents, the last attached first.
    virtual void recomputeInterval();

protected:
    /// Newest first.
    TFrailArray<IWorker>& workers() noexcept { return *workers_; }
    /// Tells every worker it has been removed and lets go of them all; what a worker throws is
    /// dropped, since this runs in destructors.
    void releaseWorkers() noexcept;

private:
    void add(IWorker* worker, bool owned);

    P<TFrailArray<IWorker>> workers_;
    int interval_ = 0;
    P<TFrailArray<IWorkerManager>> parents_;
};

}  // namespace vora
