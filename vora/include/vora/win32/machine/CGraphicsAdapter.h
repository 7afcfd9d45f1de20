#pragma once

#include <windows.h>

#include <wbemcli.h>

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/system/IGraphicsAdapter.h"

namespace vora::win32 {

/// One graphics adapter from one row of the WMI class Win32_VideoController. Everything is read by
/// the constructor; the object is immutable afterwards and any thread may read it.
class CGraphicsAdapter final : public CObject, public virtual IGraphicsAdapter {
public:
    /// The class whose rows the constructor reads.
    static constexpr const char* wmiQuery = "SELECT * FROM Win32_VideoController";

    /// Reads the row, holding a reference to it meanwhile; the row is not kept. A property that
    /// cannot be read, or a null row, leaves the interface's default for its field. An adapter memory
    /// size that came through as a negative 32-bit number is taken as the unsigned size it was.
    explicit CGraphicsAdapter(IWbemClassObject* row);

    String getDeviceId() override { return deviceId_; }
    String getName() override { return name_; }
    String getInstalledDisplayDrivers() override { return installedDisplayDrivers_; }
    String getDriverVersion() override { return driverVersion_; }
    std::int64_t getAdapterRam() override { return adapterRam_; }
    int getConfigManagerErrorCode() override { return configManagerErrorCode_; }
    GraphicsResolution getResolution() override { return {horizontalResolution_, verticalResolution_}; }
    int getBitsPerPixel() override { return bitsPerPixel_; }
    int getRefreshRate() override { return refreshRate_; }

private:
    String deviceId_;
    String name_;
    String installedDisplayDrivers_;
    String driverVersion_;
    std::int64_t adapterRam_ = -1;
    std::int32_t configManagerErrorCode_ = -1;
    std::int32_t horizontalResolution_ = 0;
    std::int32_t verticalResolution_ = 0;
    std::int32_t bitsPerPixel_ = 0;
    std::int32_t refreshRate_ = 0;
};

}  // namespace vora::win32
