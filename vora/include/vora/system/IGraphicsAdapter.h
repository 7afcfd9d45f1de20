#pragma once

#include <cstdint>

#include "vora/core/IBase.h"
#include "vora/text/String.h"

namespace vora {

/// A screen resolution in pixels.
struct GraphicsResolution {
    std::int32_t horizontal = 0;
    std::int32_t vertical = 0;
    bool operator==(const GraphicsResolution&) const = default;
};

/// One graphics adapter as the system's management service describes it (see
/// ISystem::getGraphicsAdapters). Read once, when the object is made, and never changed; any thread
/// may read it. What the service does not tell is empty text, -1 for the memory size and the error
/// code, and 0 for the current mode's figures.
class IGraphicsAdapter : public virtual IBase {
public:
    virtual String getDeviceId() = 0;
    virtual String getName() = 0;
    virtual String getInstalledDisplayDrivers() = 0;
    virtual String getDriverVersion() = 0;
    /// In bytes, never negative unless unknown (-1).
    virtual std::int64_t getAdapterRam() = 0;
    /// The device manager's problem code, 0 for a device that works.
    virtual int getConfigManagerErrorCode() = 0;
    virtual GraphicsResolution getResolution() = 0;
    virtual int getBitsPerPixel() = 0;
    virtual int getRefreshRate() = 0;
};

}  // namespace vora
