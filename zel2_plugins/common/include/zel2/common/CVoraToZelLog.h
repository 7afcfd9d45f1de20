#pragma once

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/log/ILog.h"
#include "zel2/common/IZELHost.h"

namespace zel2::common {

/// A library log that forwards every message to one host log, with the levels turned round: the
/// library counts up to its most severe level, the host down to its. Bridges live in one
/// process-wide list, at most one per host log, registered with the log manager for every
/// category. The list is guarded by a process-wide mutex; the log calls themselves take no lock.
class CVoraToZelLog final : public vora::CObject, public virtual vora::ILog {
public:
    /// Makes a bridge for the host log and registers it, unless the log is null or has one already;
    /// true when a bridge was made. Any thread.
    static bool registerForHostLog(IZELHostLog* hostLog);
    /// Takes every bridge off the log manager and empties the list, ending the forwarding for
    /// every host log. Any thread.
    static void unregisterAll();

    /// Library level to host level: 0 to 3, 1 to 2, 2 to 1, anything else to 0.
    static int toHostLevel(int level);
    /// Host level to library level: 1 to 2, 2 to 1, 3 to 0, anything else to 3.
    static int toLibraryLevel(int hostLevel);

    explicit CVoraToZelLog(IZELHostLog* hostLog);

    // Five operations of the bridge's table that nothing calls; they do nothing.
    virtual void operation0() {}
    virtual void operation1() {}
    virtual void operation2() {}
    virtual void operation3() {}
    virtual void operation4() {}
    /// Whether this bridge forwards to exactly that object.
    virtual bool isBridgeFor(const IZELHostLog* hostLog) const { return hostLog_.get() == hostLog; }

    // The host keeps its own level; these two are meant to do nothing.
    void setCategoryLevel(const vora::String& category, int level) override;
    void setLevel(int level) override;
    int getLevel() override;
    /// The category and the two details are dropped.
    void log(int level, const vora::String& category, const vora::String& message, int detail1,
             int detail2) override;
    void logException(const vora::String& category, const vora::CException& exception) override;

private:
    vora::P<IZELHostLog> hostLog_;
};

}  // namespace zel2::common
