/*
 * Answers type queries from a media type fixed at construction, so no call here takes a lock;
 * CMediaType::copyTo does the size query and the copy.
 */
#include "COutputMediaProps.h"

namespace zel2::standin {

namespace {
constexpr const char* kName = "IWMOutputMediaProps";
}

COutputMediaProps::COutputMediaProps(CMediaType type) : TComObject(kName), type_(std::move(type)) {}

HRESULT COutputMediaProps::GetType(GUID* type) {
    return serveValue("IWMMediaProps", "GetType", type, type_.majorType());
}

HRESULT COutputMediaProps::GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) {
    if (HRESULT failure = injectedFailure("IWMMediaProps", "GetMediaType"); FAILED(failure)) return failure;
    return type_.copyTo(type, size);
}

}  // namespace zel2::standin
