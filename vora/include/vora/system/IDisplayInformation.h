#pragma once

#include <cstdint>

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/text/String.h"

namespace vora {

class IArray;

/// A width and height in pixels.
struct DisplaySize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const DisplaySize&) const = default;
};

/// A place on the virtual desktop, whose origin is the primary monitor's top left corner: a monitor
/// left of or above it has negative coordinates.
struct DisplayPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const DisplayPosition&) const = default;
};

/// The rectangle a display covers on the virtual desktop.
struct DisplayBounds {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const DisplayBounds&) const = default;
};

/// One display mode: size, place, refresh rate, colour depth and logical pixels per inch. Immutable;
/// any thread may read it.
class IDisplaySetting : public virtual IBase {
public:
    virtual DisplaySize getSize() = 0;
    virtual DisplayPosition getPosition() = 0;
    /// In hertz; 0 or 1 stands for the hardware's default rate.
    virtual int getFrequency() = 0;
    virtual int getBitsPerPixel() = 0;
    virtual int getLogPixels() = 0;
};

/// One display adapter attached to the desktop, with the modes it offers and the one it is in (see
/// ISystem::getDisplayDevices). Read once, when the object is made, and never changed; any thread
/// may read it.
class IDisplayInformation : public virtual IBase {
public:
    /// The name of the first monitor on the adapter, else of the adapter itself.
    virtual String getName() = 0;
    /// The current setting's position and size.
    virtual DisplayBounds getBounds() = 0;
    /// Never null; all zeros when the system did not tell the current mode.
    virtual P<IDisplaySetting> getCurrentSetting() = 0;
    /// The IDisplaySetting of every mode, in the system's order. Shared: callers do not change it.
    virtual P<IArray> getSettings() = 0;
};

}  // namespace vora
