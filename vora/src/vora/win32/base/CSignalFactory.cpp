/*
 * Supplies the Windows signal objects behind ISignal, and the factory object that hands them out.
 */
#include "vora/win32/base/CSignalFactory.h"

#include "vora/core/CGlobalObjFactory.h"
#include "vora/win32/base/CSignalImpl.h"

namespace vora::win32 {

P<ISignal> CSignalFactory::createSignal() {
    return newObject<CSignalImpl>();
}

P<ISignalFactory>& createSignalFactory(P<ISignalFactory>& factory) {
    return createInstance<ISignalFactory, CSignalFactory>(factory);
}

}  // namespace vora::win32
