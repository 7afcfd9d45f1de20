#pragma once

// The test controls of the stand-in wmvcore.dll. The DLL exports them with plain C names; a test reaches
// them through the functions below, which look them up in the wmvcore.dll the process has loaded, so
// nothing links against them and the product never sees them.
//
//   void zel2StandinFail(const char* call, HRESULT result, int after)
//       From now on, the call named `call` returns `result` once `after` calls of it have passed, on
//       every object, until the failures are cleared. A second rule for the same call replaces the first.
//       Names are a creator's ("WMCreateSyncReader") or "Interface::Method" with the interface that
//       declares the method ("IWMSyncReader::GetNextSample", "IWMMediaProps::GetMediaType",
//       "IWMHeaderInfo::GetAttributeByName"); QueryInterface goes by the object's first interface
//       ("IWMSyncReader::QueryInterface", "IWMMetadataEditor::QueryInterface"). Every method the
//       stand-in serves can fail so. A call failed so does nothing else; its out pointers are null.
//   void zel2StandinClearFailures()
//       Forgets every rule, also those read from the environment.
//   int zel2StandinLiveObjects()
//       The stand-in's objects alive now: every COM object, plus one for each caller's IStream a reader
//       holds (named "IStream held by IWMSyncReader").
//   int zel2StandinLiveObjectNames(char* text, int size)
//       Their names, the first interface of each, one a line, into text (at most size bytes with the
//       terminating zero; text may be null when size is 0). Returns the length of the whole list.
//
// At load the DLL reads rules from the environment variable ZEL2_STANDIN_FAIL, so that a host program's
// failure paths can be tried from outside: comma-separated "call=result[@after]", the result in hex,
//   ZEL2_STANDIN_FAIL=IWMSyncReader::OpenStream=0x80004005,IWMSyncReader::GetNextSample=0xC00D0BBD@3

#include <windows.h>

#include <stdexcept>
#include <string>

namespace zel2::standin {

/// A control function of the loaded wmvcore.dll; throws std::logic_error when that DLL is not the
/// stand-in (a test that meets it runs against the wrong runtime).
template <class Function>
Function* controlFunction(const char* name) {
    HMODULE dll = GetModuleHandleW(L"wmvcore.dll");
    FARPROC function = dll ? GetProcAddress(dll, name) : nullptr;
    if (!function) throw std::logic_error(std::string("wmvcore.dll is not the stand-in: no ") + name);
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(function));
}

inline void fail(const char* call, HRESULT result, int after = 0) {
    controlFunction<void(const char*, HRESULT, int)>("zel2StandinFail")(call, result, after);
}

inline void clearFailures() {
    controlFunction<void()>("zel2StandinClearFailures")();
}

inline int liveObjects() {
    return controlFunction<int()>("zel2StandinLiveObjects")();
}

/// The names of the live objects, one a line; empty when none is alive.
inline std::string liveObjectNames() {
    auto names = controlFunction<int(char*, int)>("zel2StandinLiveObjectNames");
    std::string text;
    // The list may grow between asking its length and fetching it; then ask again.
    for (int length = names(nullptr, 0);;) {
        text.resize(static_cast<std::size_t>(length));
        const int now = names(text.data(), length + 1);  // the string owns a byte for the zero
        if (now <= length) {
            text.resize(static_cast<std::size_t>(now));
            return text;
        }
        length = now;
    }
}

}  // namespace zel2::standin
