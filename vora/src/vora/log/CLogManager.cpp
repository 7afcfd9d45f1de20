#include "vora/log/CLogManager.h"

#include <vector>

namespace vora {

namespace {

/// Puts the log at index of the list. The list only appends, so every entry is taken out and put
/// back in the new order; the entries stay alive meanwhile, and a walk under way still finds them.
void insertLog(TFrailArray<ILog>& list, int index, ILog* log) {
    std::vector<P<ILog>> order;
    order.reserve(static_cast<std::size_t>(list.count()) + 1);
    for (int k = 0; k < list.count(); ++k) order.emplace_back(list.at(k));
    order.insert(order.begin() + index, P<ILog>(log));
    for (const P<ILog>& entry : order) list.remove(entry.get());
    for (const P<ILog>& entry : order) list.add(entry.get(), true);
}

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
        insertLog(*everyCategory_, 0, log);
    } else if (const P<LogList> list = listOf(category)) {
        insertLog(*list, list->count() > 0 ? 1 : 0, log);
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
    if (!isEveryCategory(category) && list->count() == 0) categories_.remove(category);
}

}  // namespace vora
