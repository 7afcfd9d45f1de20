#pragma once

#include <windows.h>

#include <functional>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/system/IDisplayInformation.h"
#include "vora/values/CArray.h"
#include "vora/win32/machine/CDisplaySetting.h"

namespace vora::win32 {

/// One display adapter of EnumDisplayDevicesW: the name of its first monitor (else its own), every
/// mode it offers and the mode it is in. Everything is read by the constructor; the object is
/// immutable afterwards and any thread may read it.
class CDisplayInformation final : public CObject, public virtual IDisplayInformation {
public:
    /// The two system calls the information comes from, with their own arguments.
    struct Calls {
        std::function<BOOL(const wchar_t* device, DWORD index, DISPLAY_DEVICEW* record, DWORD flags)>
            enumDisplayDevices;
        std::function<BOOL(const wchar_t* device, DWORD mode, DEVMODEW* record)> enumDisplaySettings;
    };

    /// EnumDisplayDevicesW and EnumDisplaySettingsW.
    static Calls systemCalls();

    /// Asks the system about the adapter that the record (one entry of EnumDisplayDevicesW) names.
    explicit CDisplayInformation(DISPLAY_DEVICEW adapter);
    /// The same through the calls given.
    CDisplayInformation(DISPLAY_DEVICEW adapter, const Calls& calls);

    String getName() override { return name_; }
    DisplayBounds getBounds() override;
    P<IDisplaySetting> getCurrentSetting() override { return currentSetting_; }
    P<IArray> getSettings() override { return settings_; }

private:
    String name_;
    P<CDisplaySetting> currentSetting_;
    P<CArray> settings_;
};

}  // namespace vora::win32
