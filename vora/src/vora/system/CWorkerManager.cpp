#include "vora/system/CWorkerManager.h"

#include <utility>

namespace vora {

int greatestCommonDivisor(int a, int b) {
    if (a == 0 || b == 0) return 1;
    // In 64 bits, where the remainder of the smallest int by -1 cannot overflow.
    long long x = a;
    long long y = b;
    for (;;) {
        x %= y;
        if (x == 0) return static_cast<int>(y);
        std::swap(x, y);
    }
}

CWorkerManager::CWorkerManager()
    : workers_(newObject<TFrailArray<IWorker>>()), parents_(newObject<TFrailArray<IWorkerManager>>()) {}

CWorkerManager::~CWorkerManager() {
    releaseWorkers();
}

void CWorkerManager::releaseWorkers() noexcept {
    workers_->forEach([this](IWorker* worker) {
        try {
            worker->detachManager(this);
        } catch (...) {
            // The worker goes all the same.
        }
    });
    workers_->clear();
    interval_ = 0;
}

void CWorkerManager::add(IWorker* worker, bool owned) {
    workers_->insert(0, worker, owned);
    recomputeInterval();
    worker->attachManager(this);
}

void CWorkerManager::addWorker(IWorker* worker) {
    add(worker, false);
}

void CWorkerManager::addOwnedWorker(IWorker* worker) {
    add(worker, true);
}

void CWorkerManager::removeWorker(IWorker* worker) {
    worker->detachManager(this);
    workers_->remove(worker);
    recomputeInterval();
}

void CWorkerManager::workerChanged(IWorker*) {
    recomputeInterval();
}

void CWorkerManager::run() {
    workers_->forEach([](IWorker* worker) {
        const P<IWorker> alive(worker);
        worker->run();
    });
}

void CWorkerManager::attachManager(IWorkerManager* manager) {
    parents_->insert(0, manager, false);
}

bool CWorkerManager::detachManager(IWorkerManager* manager) {
    return parents_->remove(manager);
}

void CWorkerManager::recomputeInterval() {
    interval_ = 0;
    bool settled = false;
    // The newest worker is held first: the walk from the last entry asks the first worker added
    // first, so that the scan stops at the same worker whatever came after it.
    workers_->forEachReverse([&](IWorker* worker) {
        if (settled) return;
        const int wanted = worker->getInterval();
        if (wanted == 0) return;
        const int common = interval_ == 0 ? wanted : greatestCommonDivisor(wanted, interval_);
        // No period is shorter than 1, so the workers still to come cannot change it.
        settled = common < 2;
        interval_ = settled ? 1 : common;
    });
    parents_->forEach([this](IWorkerManager* parent) { parent->workerChanged(this); });
}

}  // namespace vora
