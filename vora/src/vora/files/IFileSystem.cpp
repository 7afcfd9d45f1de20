/*
 * Base version of copying that ignores its arguments and always throws CMethodNotImplementedError.
 */
#include "vora/files/IFileSystem.h"

#include "vora/core/errors.h"

namespace vora {

void IFileSystem::copyFile(IURI*, IURI*, bool, IProgressListener*) {
    throw CMethodNotImplementedError("IFileSystem::copyFile", nullptr, nullptr);
}

}  // namespace vora
