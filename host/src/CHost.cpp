/*
 * Sets up the host object with its own new memory manager and the log it is given.
 */
#include "zel2/host/CHost.h"

#include "vora/streams/CMemoryManager.h"

namespace zel2::host {

CHost::CHost(vora::P<common::IZELHostLog> log, int disabledFormats)
    : memory_(vora::newObject<vora::CMemoryManager>()), log_(std::move(log)), disabled_(disabledFormats) {}

}  // namespace zel2::host
