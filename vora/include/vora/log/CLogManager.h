#pragma once

#include "vora/core/CObject.h"
#include "vora/core/IMutex.h"
#include "vora/core/P.h"
#include "vora/log/ILogManager.h"
#include "vora/values/TFrailArray.h"
#include "vora/values/TSimpleHashTable.h"

namespace vora {

/// The library's log manager. Category names are matched exactly, letter case included. Within a
/// category the first log registered is called first and the others newest first; the logs for all
/// categories follow, newest first.
///
/// Every operation holds one re-entrant mutex throughout, the calls into the logs included: a log
/// may log through the manager on the same thread, and may add or remove logs, itself included,
/// while a message is being passed on. Each list is walked as it stood when its walk began: a log
/// added to it meanwhile waits for the next message, and one removed before its turn is skipped.
class CLogManager final : public CObject, public virtual ILogManager {
public:
    CLogManager();
    ~CLogManager() override;
    CLogManager(const CLogManager&) = delete;
    CLogManager& operator=(const CLogManager&) = delete;

    /// Passed to the category's logs and to the logs for all categories; the manager keeps nothing.
    void setCategoryLevel(const String& category, int level) override;
    /// The minimum level; it starts at info, so debug messages are dropped until it is lowered.
    void setLevel(int level) override;
    int getLevel() override;
    void log(int level, const String& category, const String& message, int detail1, int detail2) override;

    void addLog(const String& category, ILog* log) override;
    void removeLog(const String& category, ILog* log) override;

private:
    using LogList = TFrailArray<ILog>;

    /// The list of the category, or the list for all categories; null when the category has none.
    P<LogList> listOf(const String& category) const;
    /// Calls f on the logs of the category and then on those for all categories.
    template <class F>
    void fanOut(const String& category, F&& f);

    P<IMutex> mutex_;
    TSimpleHashTable<String, P<LogList>> categories_;
    P<LogList> everyCategory_;
    int minimumLevel_ = levelInfo;
};

}  // namespace vora
