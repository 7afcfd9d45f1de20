#include "vora/win32/machine/CDisplayInformation.h"

#include <cwchar>

#include "vora/text/IString.h"
#include "vora/text/stringConv.h"

namespace vora::win32 {

namespace {

/// A field of the record, which need not end in a zero when it is full, without blanks at either end.
template <std::size_t N>
String fieldText(const wchar_t (&field)[N]) {
    return String(stringFromWChar(field, static_cast<int>(wcsnlen(field, N))))->trim(' ');
}

DEVMODEW clearedMode() {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    return mode;
}

}  // namespace

CDisplayInformation::Calls CDisplayInformation::systemCalls() {
    return {&EnumDisplayDevicesW, &EnumDisplaySettingsW};
}

CDisplayInformation::CDisplayInformation(DISPLAY_DEVICEW adapter)
    : CDisplayInformation(adapter, systemCalls()) {}

CDisplayInformation::CDisplayInformation(DISPLAY_DEVICEW adapter, const Calls& calls)
    : settings_(newObject<CArray>(1)) {
    // The name the adapter is asked by may fill its field: the copy below always ends in a zero.
    wchar_t device[std::size(adapter.DeviceName) + 1] = {};
    wmemcpy(device, adapter.DeviceName, wcsnlen(adapter.DeviceName, std::size(adapter.DeviceName)));

    DISPLAY_DEVICEW monitor{};
    monitor.cb = sizeof monitor;
    name_ = calls.enumDisplayDevices(device, 0, &monitor, 0) ? fieldText(monitor.DeviceString)
                                                             : fieldText(adapter.DeviceString);

    // The record is not cleared between the modes: the system fills what each mode has.
    DEVMODEW mode = clearedMode();
    for (DWORD index = 0; calls.enumDisplaySettings(device, index, &mode); ++index)
        settings_->add(createDisplaySetting(mode).get());

    mode = clearedMode();
    if (!calls.enumDisplaySettings(device, ENUM_CURRENT_SETTINGS, &mode)) mode = clearedMode();
    currentSetting_ = createDisplaySetting(mode);
}

DisplayBounds CDisplayInformation::getBounds() {
    const DisplayPosition position = currentSetting_->getPosition();
    const DisplaySize size = currentSetting_->getSize();
    return {position.x, position.y, size.width, size.height};
}

}  // namespace vora::win32
