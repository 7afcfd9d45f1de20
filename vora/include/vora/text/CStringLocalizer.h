#pragma once

#include "vora/core/CObject.h"
#include "vora/core/IMutex.h"
#include "vora/core/P.h"
#include "vora/text/IStringLocalizer.h"
#include "vora/values/CValueList.h"

namespace vora {

/// The localizer over a case-sensitive value list. Lookups, stores and clearing hold its mutex; a
/// lookup that reaches the fallback holds it while the fallback runs, so a fallback must never
/// lead back to this localizer from another thread. The fallback pointer is written without the
/// mutex: set it before other threads use the localizer.
class CStringLocalizer final : public CObject, public virtual IStringLocalizer {
public:
    CStringLocalizer();

    void clear() override;
    void setFallback(const P<IStringLocalizer>& fallback) override;
    void setText(const String& key, const P<IBase>& text) override;
    String localize(const String& key, const String& defaultText) override;

private:
    P<CValueList> texts_;
    P<IStringLocalizer> fallback_;
    P<IMutex> mutex_;
};

}  // namespace vora
