#pragma once

#include "vora/core/P.h"
#include "vora/log/ILog.h"

namespace vora {

/// The process-wide hub of the library's logging: itself a log, it passes each message at or above
/// its minimum level to the logs registered for the message's category and then to those registered
/// for all categories. Any thread may call it.
class ILogManager : public virtual ILog {
public:
    /// Registers the log for one category, or for all when the category is empty (the null string
    /// included). The manager holds a reference until the log is removed; a log added twice gets
    /// every message twice.
    virtual void addLog(const String& category, ILog* log) = 0;
    /// Removes one registration of the log for that category; nothing when there is none.
    virtual void removeLog(const String& category, ILog* log) = 0;

    /// The process-wide manager, made on the first request and kept until the library unloads.
    static const P<ILogManager>& get();
};

}  // namespace vora
