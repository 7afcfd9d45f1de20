#include "vora/stores/CXmlValueStoreFactory.h"

#include "vora/stores/CXmlValueStore.h"

namespace vora {

P<IValueStore> CXmlValueStoreFactory::createValueStore(IURI* uri, int accessFlags) {
    if (!uri || !uri->isScheme("file") || !uri->isExtension(".xml")) return nullptr;
    return newObject<CXmlValueStore>(uri, accessFlags);
}

}  // namespace vora
