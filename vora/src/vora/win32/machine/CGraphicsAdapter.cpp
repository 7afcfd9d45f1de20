#include "vora/win32/machine/CGraphicsAdapter.h"

#include <wrl/client.h>

#include "vora/win32/machine/CWmiWrapper.h"

namespace vora::win32 {

namespace {

/// The value read, or the field's default when the read failed (the readers leave their own
/// default in out, which need not be the field's).
template <class T, class Reader>
bool read(IWbemClassObject* row, const char* property, T* field, Reader reader) {
    const T fallback = *field;
    if (SUCCEEDED(reader(row, String(property), field))) return true;
    *field = fallback;
    return false;
}

}  // namespace

CGraphicsAdapter::CGraphicsAdapter(IWbemClassObject* row) {
    if (!row) return;
    const Microsoft::WRL::ComPtr<IWbemClassObject> held(row);
    read(row, "DeviceID", &deviceId_, &CWmiWrapper::getStringProperty);
    read(row, "Name", &name_, &CWmiWrapper::getStringProperty);
    read(row, "InstalledDisplayDrivers", &installedDisplayDrivers_, &CWmiWrapper::getStringProperty);
    read(row, "DriverVersion", &driverVersion_, &CWmiWrapper::getStringProperty);
    const bool ramRead = read(row, "AdapterRAM", &adapterRam_, &CWmiWrapper::getInt64Property);
    read(row, "ConfigManagerErrorCode", &configManagerErrorCode_, &CWmiWrapper::getIntProperty);
    read(row, "CurrentHorizontalResolution", &horizontalResolution_, &CWmiWrapper::getIntProperty);
    read(row, "CurrentVerticalResolution", &verticalResolution_, &CWmiWrapper::getIntProperty);
    read(row, "CurrentBitsPerPixel", &bitsPerPixel_, &CWmiWrapper::getIntProperty);
    read(row, "CurrentRefreshRate", &refreshRate_, &CWmiWrapper::getIntProperty);
    // WMI hands an unsigned 32-bit size over as a signed 32-bit number. Adding 2^32 until the size
    // is not negative is taking it modulo 2^32, done at once.
    constexpr std::int64_t twoTo32 = std::int64_t{1} << 32;
    if (ramRead && adapterRam_ < 0) adapterRam_ = (adapterRam_ % twoTo32 + twoTo32) % twoTo32;
}

}  // namespace vora::win32
