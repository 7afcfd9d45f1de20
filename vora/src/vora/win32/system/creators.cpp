#include "vora/system/creators.h"

#include "vora/files/CFileSystemManager.h"
#include "vora/log/CLogManager.h"
#include "vora/stores/CJsonValueStoreFactory.h"
#include "vora/stores/CValueStoreManager.h"
#include "vora/stores/CXmlValueStoreFactory.h"
#include "vora/streams/CStreamManager.h"
#include "vora/text/CStringLocalizer.h"
#include "vora/values/CMersenneTwisterRandomNumberGenerator.h"
#include "vora/win32/files/CDiskStreamFactory.h"
#include "vora/win32/machine/CRegistryValueStoreFactory.h"
#include "vora/win32/system/CFileSystem.h"
#include "vora/win32/system/CFileTypesManager.h"
#include "vora/win32/system/CIconFactory.h"
#include "vora/win32/system/CPathes.h"
#include "vora/win32/system/CSystem.h"
#include "vora/win32/system/CTimeManager.h"

namespace vora::win32 {

P<IStringLocalizer>& createStringLocalizer(P<IStringLocalizer>& out) {
    out = newObject<CStringLocalizer>();
    return out;
}

P<ILogManager>& createLogManager(P<ILogManager>& out) {
    out = newObject<CLogManager>();
    return out;
}

P<IStreamManager>& createStreamManager(P<IStreamManager>& out) {
    const P<IStreamManager> manager = newObject<CStreamManager>();
    manager->addFactory(newObject<CDiskStreamFactory>().get());
    out = manager;
    return out;
}

P<IValueStoreManager>& createValueStoreManager(P<IValueStoreManager>& out) {
    const P<IValueStoreManager> manager = newObject<CValueStoreManager>();
    manager->registerFactory(newObject<CRegistryValueStoreFactory>().get());
    manager->registerFactory(newObject<CXmlValueStoreFactory>().get());
    manager->registerFactory(newObject<CJsonValueStoreFactory>().get());
    out = manager;
    return out;
}

P<IPathes>& createPathes(P<IPathes>& out) {
    out = newObject<CPathes>();
    return out;
}

P<ISystem>& createSystem(P<ISystem>& out) {
    out = newObject<CSystem>();
    return out;
}

P<ITimeManager>& createTimeManager(P<ITimeManager>& out) {
    out = newObject<CTimeManager>();
    return out;
}

P<IFileSystemManager>& createFileSystemManager(P<IFileSystemManager>& out) {
    const P<IFileSystemManager> manager = newObject<CFileSystemManager>();
    manager->addFileSystem(newObject<CFileSystem>().get());
    out = manager;
    return out;
}

P<IFileTypesManager>& createFileTypesManager(P<IFileTypesManager>& out) {
    out = newObject<CFileTypesManager>();
    return out;
}

P<IIconFactory>& createIconFactory(P<IIconFactory>& out) {
    out = newObject<CIconFactory>();
    return out;
}

P<CMersenneTwisterRandomNumberGenerator>& createRandomNumberGenerator(
    P<CMersenneTwisterRandomNumberGenerator>& out) {
    out = newObject<CMersenneTwisterRandomNumberGenerator>();
    return out;
}

}  // namespace vora::win32
