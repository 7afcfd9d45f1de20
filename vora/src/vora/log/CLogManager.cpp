/*
 * Spreads log messages and category levels over logs that are registered either under a category
 * or, with an empty category, for every category. A message below the minimum level is dropped;
 * otherwise fanOut calls the category's own logs first and the every-category logs after them. All
 * calls that read or change this state take the same mutex and keep it while the logs run, so a
 * slow log holds up other callers.
 */
#include "vora/log/CLogManager.h"

namespace vora {

namespace {

bool isEveryCategory(const String& category) {
    return category->getLength() == 0;
}

}  // namespace

CLogManager::CLogManager() : mutex_(createMutex()), everyCategory_(newObject<LogList>()) {}

CLogManager::~CLogManager() = default;

P<CLogManager::LogList> CLogManager::listOf(const String& category) const {
    if (isEveryCategory(category)) return everyCategory_;
    const auto* node = categories_.find(category);
    return node ? node->value : P<LogList>();
}

// listOf answers the empty category with everyCategory_ too, so without the test those logs would
// be called twice.
template <class F>
void CLogManager::fanOut(const String& category, F&& f) {
    // Held here, a list outlives its removal from the table by a log that is being called.
    if (!isEveryCategory(category)) {
        if (const P<LogList> own = listOf(category)) own->forEach(f);
    }
    const P<LogList> every = everyCategory_;
    every->forEach(f);
}

void CLogManager::setCategoryLevel(const String& category, int level) {
    const CMutexLock lock(mutex_);
    fanOut(category, [&](ILog* log) { log->setCategoryLevel(category, level); });
}

void CLogManager::setLevel(int level) {
    const CMutexLock lock(mutex_);
    minimumLevel_ = level;
}

int CLogManager::getLevel() {
    const CMutexLock lock(mutex_);
    return minimumLevel_;
}

void CLogManager::log(int level, const String& category, const String& message, int detail1, int detail2) {
    const CMutexLock lock(mutex_);
    if (level < minimumLevel_) return;
    fanOut(category, [&](ILog* log) { log->log(level, category, message, detail1, detail2); });
}

void CLogManager::addLog(const String& category, ILog* log) {
    const CMutexLock lock(mutex_);
    if (isEveryCategory(category)) {
        everyCategory_->insert(0, log, true);
    } else if (const P<LogList> list = listOf(category)) {
        // The first log keeps its place: with A registered, adding B and then C gives A, C, B.
        list->insert(list->count() > 0 ? 1 : 0, log, true);
    } else {
        const P<LogList> fresh = newObject<LogList>();
        fresh->add(log, true);
        categories_.put(category, fresh);
    }
}

void CLogManager::removeLog(const String& category, ILog* log) {
    const CMutexLock lock(mutex_);
    const P<LogList> list = listOf(category);
    if (!list || !list->remove(log)) return;
    // everyCategory_ stays even when empty, since fanOut uses it without a null check.
    if (!isEveryCategory(category) && list->count() == 0) categories_.remove(category);
}

}  // namespace vora
