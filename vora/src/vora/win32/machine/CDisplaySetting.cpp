#include "vora/win32/machine/CDisplaySetting.h"

namespace vora::win32 {

CDisplaySetting::CDisplaySetting(DEVMODEW mode)
    : width_(static_cast<std::int32_t>(mode.dmPelsWidth)),
      height_(static_cast<std::int32_t>(mode.dmPelsHeight)),
      x_(mode.dmPosition.x),
      y_(mode.dmPosition.y),
      frequency_(static_cast<std::int32_t>(mode.dmDisplayFrequency)),
      bitsPerPixel_(static_cast<std::int32_t>(mode.dmBitsPerPel)),
      logPixels_(mode.dmLogPixels) {}

P<CDisplaySetting> createDisplaySetting(const DEVMODEW& mode) {
    return newObject<CDisplaySetting>(mode);
}

}  // namespace vora::win32
