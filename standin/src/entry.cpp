// The exported functions: the runtime's creators, and the test controls that
// zel2_standin/control.h describes.

#include <windows.h>
#include <wmsdk.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "CMetadataEditor.h"
#include "CSyncReader.h"
#include "Failures.h"
#include "LiveObjects.h"

using namespace zel2::standin;

namespace {

template <class Object, class Interface>
HRESULT create(const char* name, Interface** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (HRESULT failure = injectedFailure({}, name); FAILED(failure)) return failure;
    return guarded([&] {
        *out = make<Object>().Detach();
        return S_OK;
    });
}

}  // namespace

/// The certificate is not looked at; any rights are granted.
extern "C" __declspec(dllexport) HRESULT WINAPI WMCreateSyncReader(IUnknown*, DWORD, IWMSyncReader** reader) {
    return create<CSyncReader>("WMCreateSyncReader", reader);
}

extern "C" __declspec(dllexport) HRESULT WINAPI WMCreateEditor(IWMMetadataEditor** editor) {
    return create<CMetadataEditor>("WMCreateEditor", editor);
}

// The writing half is not here yet.
extern "C" __declspec(dllexport) HRESULT WINAPI WMCreateWriter(IUnknown*, IWMWriter** writer) {
    if (writer) *writer = nullptr;
    return E_NOTIMPL;
}

extern "C" __declspec(dllexport) HRESULT WINAPI WMCreateProfileManager(IWMProfileManager** manager) {
    if (manager) *manager = nullptr;
    return E_NOTIMPL;
}

extern "C" __declspec(dllexport) void zel2StandinFail(const char* call, HRESULT result, int after) {
    if (!call) return;
    try {
        armFailure(call, result, std::max(after, 0));
    } catch (...) {
        // Out of memory: the rule is not armed, and the test that wanted it will say so.
    }
}

extern "C" __declspec(dllexport) void zel2StandinClearFailures() {
    clearFailures();
}

extern "C" __declspec(dllexport) int zel2StandinLiveObjects() {
    return CLiveObject::count();
}

extern "C" __declspec(dllexport) int zel2StandinLiveObjectNames(char* text, int size) {
    try {
        const std::string names = CLiveObject::names();
        if (text && size > 0) {
            const std::size_t copied = std::min(names.size(), static_cast<std::size_t>(size - 1));
            std::memcpy(text, names.data(), copied);
            text[copied] = '\0';
        }
        return static_cast<int>(names.size());
    } catch (...) {
        return -1;
    }
}
