#pragma once

#include "vora/core/P.h"

// The creators of the library's singleton services, defined by the Windows layer, since some
// services come with Windows parts registered. The registry calls each on the first request for
// its service; each makes a new object into out, returns out, and fails only when memory runs out.
namespace vora {
class CMersenneTwisterRandomNumberGenerator;
class IFileSystemManager;
class IFileTypesManager;
class IIconFactory;
class ILogManager;
class IPathes;
class IStreamManager;
class IStringLocalizer;
class ISystem;
class ITimeManager;
class IValueStoreManager;
}  // namespace vora

namespace vora::win32 {

P<IStringLocalizer>& createStringLocalizer(P<IStringLocalizer>& out);
P<ILogManager>& createLogManager(P<ILogManager>& out);
P<IStreamManager>& createStreamManager(P<IStreamManager>& out);
P<IPathes>& createPathes(P<IPathes>& out);
/// The system service, whose work loop belongs to the calling thread.
P<ISystem>& createSystem(P<ISystem>& out);
P<ITimeManager>& createTimeManager(P<ITimeManager>& out);
/// The value-store manager with the registry, XML and JSON factories, asked in this order.
P<IValueStoreManager>& createValueStoreManager(P<IValueStoreManager>& out);
/// The file-system manager with the Windows file system registered.
P<IFileSystemManager>& createFileSystemManager(P<IFileSystemManager>& out);
P<IFileTypesManager>& createFileTypesManager(P<IFileTypesManager>& out);
P<IIconFactory>& createIconFactory(P<IIconFactory>& out);
/// The process-wide generator, seeded from the clock.
P<CMersenneTwisterRandomNumberGenerator>& createRandomNumberGenerator(
    P<CMersenneTwisterRandomNumberGenerator>& out);

}  // namespace vora::win32
