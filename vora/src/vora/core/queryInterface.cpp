/*
 * Returns null for null, otherwise the object or what its redirect resolves to, and throws
 * CCastError when the object refuses or the redirect yields nothing.
 */
#include "vora/core/queryInterface.h"

#include "vora/core/errors.h"

namespace vora {

IBase* queryInterfaceOrThrow(IBase* object) {
    if (!object) return nullptr;
    IBase* redirect = nullptr;
    CastAlternative* alternatives = nullptr;
    IBase* result = nullptr;
    if (object->getCastDelegates(typeid(IBase), &redirect, &alternatives))
        result = redirect ? queryInterface<IBase>(redirect, true) : object;
    if (!result) throw CCastError(object, typeid(IBase));
    return result;
}

}  // namespace vora
