#pragma once

#include <windows.h>

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/system/IDisplayInformation.h"

namespace vora::win32 {

/// One display mode, copied from a DEVMODEW. Immutable; any thread may read it.
class CDisplaySetting final : public CObject, public virtual IDisplaySetting {
public:
    /// Reads the size, position, frequency, colour depth and logical pixels; the record is not kept.
    explicit CDisplaySetting(DEVMODEW mode);

    DisplaySize getSize() override { return {width_, height_}; }
    DisplayPosition getPosition() override { return {x_, y_}; }
    int getFrequency() override { return frequency_; }
    int getBitsPerPixel() override { return bitsPerPixel_; }
    int getLogPixels() override { return logPixels_; }

private:
    std::int32_t width_;
    std::int32_t height_;
    std::int32_t x_;
    std::int32_t y_;
    std::int32_t frequency_;
    std::int32_t bitsPerPixel_;
    std::int32_t logPixels_;
};

/// A new setting of the mode.
P<CDisplaySetting> createDisplaySetting(const DEVMODEW& mode);

}  // namespace vora::win32
