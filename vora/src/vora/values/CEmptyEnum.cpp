/*
 * An enumeration without elements: asking for the next one throws CEndOfEnumError.
 */
#include "vora/values/CEmptyEnum.h"

#include "vora/core/errors.h"

namespace vora {

PC<IBase> CEmptyEnum::nextElement() {
    return nextMutableElement();
}

P<IBase> CEmptyEnum::nextMutableElement() {
    throw CEndOfEnumError(this, nullptr);
}

}  // namespace vora
