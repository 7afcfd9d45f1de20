#pragma once

#include "vora/core/IBase.h"
#include "vora/core/P.h"

namespace vora {

/// An enumeration of const elements. An enumerator is used by one thread at a time.
class IConstEnum : public virtual IBase {
public:
    virtual bool hasMoreElements() = 0;
    /// The number of elements the enumeration covers (not those still to come); -1 when it cannot
    /// tell in advance.
    virtual int getCount() = 0;
    /// The next element, which may be null; throws CEndOfEnumError past the end.
    virtual PC<IBase> nextElement() = 0;
    /// Back to the first element.
    virtual void reset() = 0;
};

/// An enumeration of modifiable elements; both forms of next advance the same cursor.
class IEnum : public virtual IConstEnum {
public:
    virtual P<IBase> nextMutableElement() = 0;
};

}  // namespace vora
