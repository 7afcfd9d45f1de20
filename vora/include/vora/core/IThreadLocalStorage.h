#pragma once

#include "vora/core/IBase.h"

namespace vora {

/// One slot of thread-local storage: each thread sees its own raw value and its own object in it.
/// A thread that never stored anything reads 0 and null.
class IThreadLocalStorage : public virtual IBase {
public:
    virtual void setValue(int value) = 0;
    virtual int getValue() = 0;
    /// Takes a reference to the new object and releases the old one.
    virtual void setObject(IBase* object) = 0;
    /// No new reference.
    virtual IBase* getObject() = 0;
};

}  // namespace vora
