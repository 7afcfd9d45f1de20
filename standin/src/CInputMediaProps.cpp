/*
 * Holds one media type behind a lock and lets a caller replace it as long as the major type stays
 * the same. The major type is kept apart as a constant, so GetType needs no lock, while calls that
 * read or replace the whole type take the mutex.
 */
#include "CInputMediaProps.h"

namespace zel2::standin {

namespace {
constexpr const char* kName = "IWMInputMediaProps";
constexpr const char* kMediaProps = "IWMMediaProps";
}  // namespace

// major_ is declared before type_, so it is read from the argument before the argument is moved
// away.
CInputMediaProps::CInputMediaProps(CMediaType type)
    : TComObject(kName), major_(type.majorType()), type_(std::move(type)) {}

CInputMediaProps* CInputMediaProps::from(IWMInputMediaProps* props) {
    return dynamic_cast<CInputMediaProps*>(props);
}

CMediaType CInputMediaProps::mediaType() {
    std::lock_guard lock(mutex_);
    return type_;
}

HRESULT CInputMediaProps::GetType(GUID* type) {
    return serveValue(kMediaProps, "GetType", type, major_);
}

HRESULT CInputMediaProps::GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) {
    if (HRESULT failure = injectedFailure(kMediaProps, "GetMediaType"); FAILED(failure)) return failure;
    std::lock_guard lock(mutex_);
    return type_.copyTo(type, size);
}

HRESULT CInputMediaProps::SetMediaType(WM_MEDIA_TYPE* type) {
    if (!type) return E_POINTER;
    if (type->majortype != major_ || (type->cbFormat && !type->pbFormat)) return E_INVALIDARG;
    if (HRESULT failure = injectedFailure(kMediaProps, "SetMediaType"); FAILED(failure)) return failure;
    return guarded([&] {
        // Copied before the lock is taken, so a copy that throws leaves the old type in place.
        CMediaType copy(*type);
        std::lock_guard lock(mutex_);
        type_ = std::move(copy);
        return S_OK;
    });
}

}  // namespace zel2::standin
