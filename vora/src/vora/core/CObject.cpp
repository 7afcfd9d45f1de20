/*
 * Gives objects a permissive default cast answer and a default text built from their dynamic
 * type's name.
 */
#include "vora/core/CObject.h"

#include "vora/core/typeName.h"
#include "vora/text/String.h"

namespace vora {

bool CObject::getCastDelegates(const std::type_info&, IBase**, CastAlternative**) const {
    return true;
}

String CObject::toString() const {
    return String((typeName(typeid(*this)) + " object").c_str());
}

}  // namespace vora
