#pragma once

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/text/String.h"

namespace vora {

/// A loosely typed value of the library's value tree, the in-memory model of JSON text: a string,
/// a boolean, a double, a 64-bit integer, null, a list or a string-keyed dictionary. Scalars never
/// change once made; lists and dictionaries do, and are used by one thread at a time. There is no
/// conversion between kinds.
class IVariant : public virtual IBase {
public:
    /// The value as display text: a string as it stands, numbers in decimal, a list's items joined
    /// by ", ", a dictionary as "Key: " and "Value: " lines. JSON text is the printer's business.
    /// IBase::toString stays the object's class text.
    virtual String toValueString() const = 0;
    /// A new variant of the same class with an equal value; lists and dictionaries are copied deeply.
    virtual P<IVariant> clone() const = 0;
};

}  // namespace vora
