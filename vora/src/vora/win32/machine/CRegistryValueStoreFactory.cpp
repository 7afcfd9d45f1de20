#include "vora/win32/machine/CRegistryValueStoreFactory.h"

#include "vora/win32/machine/CRegistryValueStore.h"

namespace vora::win32 {

P<IValueStore> CRegistryValueStoreFactory::createValueStore(IURI* uri, int accessFlags) {
    if (!uri || !uri->isScheme("registry")) return nullptr;
    String path = uri->hasPath() ? uri->getPath() : String();
    // "registry:/HKEY_CURRENT_USER/..." and "registry:HKEY_CURRENT_USER/..." name the same key.
    while (path->startsWith("/", 0)) path = path.slice(1, -1);
    while (path->endsWith("/")) path = path.slice(0, path->getLength() - 1);
    const int separator = path->find(CodePoint('/'), 0).charIndex;
    const String rootName = separator < 0 ? path : path.slice(0, separator);
    const String keyPath = separator < 0 ? String() : path.slice(separator + 1, -1).replace("/", "\\");
    return newObject<CRegistryValueStore>(CRegistryValueStore::getRootKey(rootName), keyPath, accessFlags,
                                          CRegistryValueStore::viewOwn);
}

}  // namespace vora::win32
