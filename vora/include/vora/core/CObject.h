#pragma once

#include "vora/core/CReferencable.h"
#include "vora/core/IBase.h"

namespace vora {

/// The common base class: the reference count plus the one virtual IBase part. Derive from it and
/// from one or more interfaces; the interfaces' count operations all land here.
class CObject : public CReferencable, public virtual IBase {
public:
    void addRef() const noexcept override { CReferencable::addRef(); }
    void release() const noexcept override { CReferencable::release(); }
    /// Never refuses and names neither a redirect nor alternatives: every cast is served by the
    /// run-time type information alone.
    bool getCastDelegates(const std::type_info& wanted, IBase** redirect,
                          CastAlternative** alternatives) const override;
    /// The run-time class name with the word "class" and the namespaces, then " object".
    String toString() const override;
};

}  // namespace vora
