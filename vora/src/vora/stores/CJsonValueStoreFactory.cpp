/*
 * Makes a JSON store for .json file URIs and answers null otherwise, so other factories can be
 * asked.
 */
#include "vora/stores/CJsonValueStoreFactory.h"

#include "vora/stores/CJsonValueStore.h"

namespace vora {

P<IValueStore> CJsonValueStoreFactory::createValueStore(IURI* uri, int accessFlags) {
    if (!uri || !uri->isScheme("file") || !uri->isExtension(".json")) return nullptr;
    return newObject<CJsonValueStore>(uri, accessFlags);
}

}  // namespace vora
