#pragma once

#include <type_traits>

#include "vora/core/IBase.h"

namespace vora {

/// Casts between the interfaces of one object. Null when the object is null, when its cast hook
/// refuses, or when neither the object, its redirect nor one of its alternatives offers T. Returns
/// a plain pointer without a new reference.
template <class T>
T* queryInterface(IBase* object, bool followRedirect = true) {
    if (!object) return nullptr;
    IBase* redirect = nullptr;
    CastAlternative* alternatives = nullptr;
    if (!object->getCastDelegates(typeid(T), &redirect, &alternatives)) return nullptr;
    if (redirect && followRedirect) return queryInterface<T>(redirect, true);
    if constexpr (std::is_same_v<T, IBase>) {
        return object;
    } else {
        if (T* result = dynamic_cast<T*>(object)) return result;
        for (CastAlternative* node = alternatives; node; node = node->next) {
            if (T* result = queryInterface<T>(node->object, false)) return result;
        }
        return nullptr;
    }
}

/// The object itself (or its redirect's); throws CCastError when the hook refuses or the redirect
/// yields nothing. Null gives null.
IBase* queryInterfaceOrThrow(IBase* object);

}  // namespace vora
