#pragma once

#include "vora/core/CException.h"
#include "vora/core/IBase.h"
#include "vora/text/String.h"

namespace vora {

/// A destination of log messages. Each message has a level, a category and a text; what a log keeps
/// and where it sends it is its own business. Implementations say which threads may call them.
class ILog : public virtual IBase {
public:
    static constexpr int levelDebug = 0;
    static constexpr int levelInfo = 1;
    static constexpr int levelWarning = 2;
    static constexpr int levelError = 3;
    /// What the shorthand forms pass for the two trailing integers of log.
    static constexpr int noDetail = -1;

    /// Tells the log which level the category is to be shown from.
    virtual void setCategoryLevel(const String& category, int level) = 0;
    /// Messages below the level are dropped.
    virtual void setLevel(int level) = 0;
    virtual int getLevel() = 0;
    /// The two trailing integers carry nothing the library reads; a log passes them on unchanged.
    virtual void log(int level, const String& category, const String& message, int detail1, int detail2) = 0;

    virtual void logDebug(const String& category, const String& message) {
        log(levelDebug, category, message, noDetail, noDetail);
    }
    virtual void logInfo(const String& category, const String& message) {
        log(levelInfo, category, message, noDetail, noDetail);
    }
    virtual void logWarning(const String& category, const String& message) {
        log(levelWarning, category, message, noDetail, noDetail);
    }
    virtual void logError(const String& category, const String& message) {
        log(levelError, category, message, noDetail, noDetail);
    }
    /// An error message whose text is the exception's description.
    virtual void logException(const String& category, const CException& exception) {
        log(levelError, category, exception.getDescription(), noDetail, noDetail);
    }
};

}  // namespace vora
