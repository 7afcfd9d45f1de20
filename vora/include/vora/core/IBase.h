#pragma once

#include <typeinfo>

namespace vora {

class String;
class IBase;

/// One node of the list of alternative objects that a cast hook may name. No class of the library
/// fills such a list; the type exists so that the hook has its full signature.
struct CastAlternative {
    IBase* object = nullptr;
    CastAlternative* next = nullptr;
};

/// The root interface of every reference-counted object of the library. Every interface derives
/// from it as a virtual base, so an object that implements several interfaces has one count.
/// The count operations are const: holding a pointer to a const object still keeps it alive.
class IBase {
public:
    virtual ~IBase() = default;

    virtual void addRef() const noexcept = 0;
    /// Drops one reference; the last one destroys the object.
    virtual void release() const noexcept = 0;
    /// The cast hook of queryInterface. Returning false refuses the cast; a redirect names another
    /// object to cast instead, and alternatives are tried when the object itself does not fit.
    virtual bool getCastDelegates(const std::type_info& wanted, IBase** redirect,
                                  CastAlternative** alternatives) const = 0;
    /// The object's text form for messages and diagnostics.
    virtual String toString() const = 0;
};

}  // namespace vora
