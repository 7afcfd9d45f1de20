// The exported functions: the runtime's creators, and the test controls that
// zel2_standin/control.h describes.

#include <windows.h>
#include <wmsdk.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "CMetadataEditor.h"
#include "CProfileManager.h"
#include "CSyncReader.h"
#include "CWriter.h"
#include "CWriterReport.h"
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

/// The certificate is not looked at.
extern "C" __declspec(dllexport) HRESULT WINAPI WMCreateWriter(IUnknown*, IWMWriter** writer) {
    return create<CWriter>("WMCreateWriter", writer);
}

extern "C" __declspec(dllexport) HRESULT WINAPI WMCreateProfileManager(IWMProfileManager** manager) {
    return create<CProfileManager>("WMCreateProfileManager", manager);
}

extern "C" __declspec(dllexport) void zel2StandinFail(const char* call, HRESULT result, int after,
                                                      int times) {
    if (!call) return;
    try {
        armFailure(call, result, std::max(after, 0), times);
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

namespace {

/// Copies text into a caller's buffer of size bytes (as much as fits, with the zero) and returns the
/// length of the whole text; -1 when the text could not be made.
template <class Make>
int copyOut(Make&& make, char* text, int size) {
    try {
        const std::string whole = make();
        if (text && size > 0) {
            const std::size_t copied = std::min(whole.size(), static_cast<std::size_t>(size - 1));
            std::memcpy(text, whole.data(), copied);
            text[copied] = '\0';
        }
        return static_cast<int>(whole.size());
    } catch (...) {
        return -1;
    }
}

}  // namespace

extern "C" __declspec(dllexport) int zel2StandinLiveObjectNames(char* text, int size) {
    return copyOut([] { return CLiveObject::names(); }, text, size);
}

extern "C" __declspec(dllexport) int zel2StandinLastWriter(char* text, int size) {
    return copyOut([] { return CWriterReport::lastText(); }, text, size);
}
