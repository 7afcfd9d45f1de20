#pragma once

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/text/String.h"

namespace vora {

/// Maps dotted keys ("vora." + class + "." + operation or "Desc") to user-visible texts. A key
/// without a text is passed to the fallback localizer when one is set, and otherwise yields the
/// caller's default. Any thread may call it.
class IStringLocalizer : public virtual IBase {
public:
    /// Removes every stored text.
    virtual void clear() = 0;
    /// The localizer asked for keys without a text here; null for none.
    virtual void setFallback(const P<IStringLocalizer>& fallback) = 0;
    /// Stores or replaces the text of a key. Keys match exactly, letter case included; only an
    /// object that is a string counts as a text when looking up.
    virtual void setText(const String& key, const P<IBase>& text) = 0;
    /// The text of the key, else the fallback's answer, else defaultText itself.
    virtual String localize(const String& key, const String& defaultText) = 0;

    /// The process-wide localizer, a singleton of the registry made on first use.
    static const P<IStringLocalizer>& get();
};

/// The process-wide localizer's text for key, with the English default written at the call site.
String localize(const String& key, const String& defaultText);

}  // namespace vora
