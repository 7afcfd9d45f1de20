/*
 * Holds one stream's settings and exposes them through the stream, media and property vault
 * interfaces. All the interfaces work on the same settings_, guarded by mutex_ except for the
 * type, which is fixed at construction. Setters check their arguments before they change anything,
 * so a failed call leaves the settings as they were. Other classes reach the contents through from
 * and then settings, which gives them a copy of their own.
 */
#include "CStreamConfig.h"

#include <nserror.h>

#include <cstring>

namespace zel2::standin {

namespace {

constexpr const char* kName = "IWMStreamConfig";
constexpr const char* kMediaProps = "IWMMediaProps";
constexpr const char* kVideoProps = "IWMVideoMediaProps";
constexpr const char* kVault = "IWMPropertyVault";
constexpr WORD kLastStreamNumber = 63;
constexpr DWORD kBestQuality = 100;

}  // namespace

// The pointer leads into the properties vector, so it holds only until that vector next changes.
// Names are compared exactly, including case.
const StreamProperty* StreamSettings::property(const wchar_t* name) const {
    for (const StreamProperty& property : properties)
        if (property.name == name) return &property;
    return nullptr;
}

DWORD StreamSettings::number32(const wchar_t* name, DWORD fallback) const {
    const StreamProperty* found = property(name);
    // The size is checked but not the type: any four-byte value is read as a number, and an
    // eight-byte QWORD gives the fallback.
    if (!found || found->value.size() != sizeof(DWORD)) return fallback;
    DWORD value;
    std::memcpy(&value, found->value.data(), sizeof value);
    return value;
}

CStreamConfig::CStreamConfig(StreamSettings settings) : TComObject(kName), settings_(std::move(settings)) {}

// Adds no reference, so the result lives only as long as the caller's own pointer. A null argument
// gives null.
CStreamConfig* CStreamConfig::from(IWMStreamConfig* config) {
    return dynamic_cast<CStreamConfig*>(config);
}

// The copy is made under the lock, so it never mixes values from before and after a concurrent
// setter.
StreamSettings CStreamConfig::settings() {
    std::lock_guard lock(mutex_);
    return settings_;
}

void* CStreamConfig::findInterface(REFIID iid) {
    // The settings' type never changes, so this needs no lock.
    if (iid == __uuidof(IWMVideoMediaProps))
        return settings_.type == WMMEDIATYPE_Video ? static_cast<IWMVideoMediaProps*>(this) : nullptr;
    if (iid == __uuidof(IWMMediaProps)) return static_cast<IWMMediaProps*>(this);
    return answer<IWMStreamConfig, IWMPropertyVault>(iid);
}

HRESULT CStreamConfig::GetStreamType(GUID* type) {
    return serveValue(kName, "GetStreamType", type, settings_.type);
}

HRESULT CStreamConfig::GetStreamNumber(WORD* number) {
    std::lock_guard lock(mutex_);
    return serveValue(kName, "GetStreamNumber", number, settings_.number);
}

HRESULT CStreamConfig::SetStreamNumber(WORD number) {
    if (HRESULT failure = injectedFailure(kName, "SetStreamNumber"); FAILED(failure)) return failure;
    // Zero can only be the initial state of a stream not yet numbered; it cannot be set again
    // through this call.
    if (number < 1 || number > kLastStreamNumber) return E_INVALIDARG;
    std::lock_guard lock(mutex_);
    settings_.number = number;
    return S_OK;
}

HRESULT CStreamConfig::GetBitrate(DWORD* bitrate) {
    std::lock_guard lock(mutex_);
    return serveValue(kName, "GetBitrate", bitrate, settings_.bitrate);
}

HRESULT CStreamConfig::SetBitrate(DWORD bitrate) {
    if (HRESULT failure = injectedFailure(kName, "SetBitrate"); FAILED(failure)) return failure;
    std::lock_guard lock(mutex_);
    settings_.bitrate = bitrate;
    return S_OK;
}

HRESULT CStreamConfig::GetBufferWindow(DWORD* window) {
    std::lock_guard lock(mutex_);
    return serveValue(kName, "GetBufferWindow", window, settings_.bufferWindow);
}

HRESULT CStreamConfig::SetBufferWindow(DWORD window) {
    if (HRESULT failure = injectedFailure(kName, "SetBufferWindow"); FAILED(failure)) return failure;
    std::lock_guard lock(mutex_);
    settings_.bufferWindow = window;
    return S_OK;
}

HRESULT CStreamConfig::GetType(GUID* type) {
    return serveValue(kMediaProps, "GetType", type, settings_.type);
}

HRESULT CStreamConfig::GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) {
    if (!size) return E_POINTER;
    if (HRESULT failure = injectedFailure(kMediaProps, "GetMediaType"); FAILED(failure)) return failure;
    std::lock_guard lock(mutex_);
    // Tells a stream without a media type apart from a buffer that is too small, which is left to
    // copyTo.
    if (settings_.mediaType.empty()) return NS_E_NOT_CONFIGURED;
    return settings_.mediaType.copyTo(type, size);
}

HRESULT CStreamConfig::SetMediaType(WM_MEDIA_TYPE* type) {
    if (!type) return E_POINTER;
    // A format size without a format block is refused before the copy below, which would otherwise
    // have no bytes to read.
    if (type->majortype != settings_.type || (type->cbFormat && !type->pbFormat)) return E_INVALIDARG;
    if (HRESULT failure = injectedFailure(kMediaProps, "SetMediaType"); FAILED(failure)) return failure;
    return guarded([&] {
        // Copied before the lock is taken, so other calls do not wait for it, and a copy that
        // fails leaves the old media type in place.
        CMediaType copy(*type);
        std::lock_guard lock(mutex_);
        settings_.mediaType = std::move(copy);
        return S_OK;
    });
}

HRESULT CStreamConfig::GetMaxKeyFrameSpacing(LONGLONG* spacing) {
    std::lock_guard lock(mutex_);
    return serveValue(kVideoProps, "GetMaxKeyFrameSpacing", spacing, settings_.keyFrameSpacing);
}

HRESULT CStreamConfig::SetMaxKeyFrameSpacing(LONGLONG spacing) {
    if (HRESULT failure = injectedFailure(kVideoProps, "SetMaxKeyFrameSpacing"); FAILED(failure))
        return failure;
    // Zero is accepted; only negative spacings are refused.
    if (spacing < 0) return E_INVALIDARG;
    std::lock_guard lock(mutex_);
    settings_.keyFrameSpacing = spacing;
    return S_OK;
}

HRESULT CStreamConfig::GetQuality(DWORD* quality) {
    std::lock_guard lock(mutex_);
    return serveValue(kVideoProps, "GetQuality", quality, settings_.quality);
}

HRESULT CStreamConfig::SetQuality(DWORD quality) {
    if (HRESULT failure = injectedFailure(kVideoProps, "SetQuality"); FAILED(failure)) return failure;
    // The value is unsigned, so the upper bound is the only one to check.
    if (quality > kBestQuality) return E_INVALIDARG;
    std::lock_guard lock(mutex_);
    settings_.quality = quality;
    return S_OK;
}

HRESULT CStreamConfig::GetPropertyCount(DWORD* count) {
    std::lock_guard lock(mutex_);
    return serveValue(kVault, "GetPropertyCount", count, static_cast<DWORD>(settings_.properties.size()));
}

HRESULT CStreamConfig::GetPropertyByName(const WCHAR* name, WMT_ATTR_DATATYPE* type, BYTE* value,
                                         DWORD* size) {
    if (!name || !type || !size) return E_POINTER;
    if (HRESULT failure = injectedFailure(kVault, "GetPropertyByName"); FAILED(failure)) return failure;
    std::lock_guard lock(mutex_);
    const StreamProperty* found = settings_.property(name);
    if (!found) return NS_E_UNSUPPORTED_PROPERTY;
    const auto needed = static_cast<DWORD>(found->value.size());
    *type = found->type;
    // For a four-byte value and a *size of 2, this sets *size to 4 and fails. With a null value
    // the same property gives S_OK and a *size of 4, so a caller can ask for the size first. The
    // type is filled in either way.
    if (value && *size < needed) {
        *size = needed;
        return ASF_E_BUFFERTOOSMALL;
    }
    // An empty value may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (value && needed) std::memcpy(value, found->value.data(), needed);
    *size = needed;
    return S_OK;
}

HRESULT CStreamConfig::SetProperty(const WCHAR* name, WMT_ATTR_DATATYPE type, BYTE* value, DWORD size) {
    // A null value is fine with size 0 and stores an empty property, provided the type has no
    // fixed size.
    if (!name || (size && !value)) return E_POINTER;
    const bool fixed32 = type == WMT_TYPE_BOOL || type == WMT_TYPE_DWORD;
    // Only these three types have a fixed size; values of other types are stored at whatever
    // length they come.
    if (!*name || (fixed32 && size != 4) || (type == WMT_TYPE_QWORD && size != 8)) return E_INVALIDARG;
    if (HRESULT failure = injectedFailure(kVault, "SetProperty"); FAILED(failure)) return failure;
    return guarded([&] {
        StreamProperty property{name, type, std::vector<BYTE>(value, value + size)};
        std::lock_guard lock(mutex_);
        // Replaces a property of the same name where it stands, type included, so each name occurs
        // once and the order of first setting is kept.
        for (StreamProperty& existing : settings_.properties) {
            if (existing.name == property.name) {
                existing = std::move(property);
                return S_OK;
            }
        }
        settings_.properties.push_back(std::move(property));
        return S_OK;
    });
}

}  // namespace zel2::standin
