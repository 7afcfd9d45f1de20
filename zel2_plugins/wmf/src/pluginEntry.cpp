// The plug-in's door: zel2_pluginCreate is the one function the DLL exports.

#include <windows.h>

#include "zel2/wmf/CPlugin.h"

/// A new plug-in object around the host, owned by the caller. A failure while it is built reaches
/// the host as the exception it is.
extern "C" __declspec(dllexport) vora::P<zel2::common::IZELPlugin> zel2_pluginCreate(
    zel2::common::IZELHost* host) {
    return vora::newObject<zel2::wmf::CPlugin>(host);
}

/// The library keeps no per-thread state that needs the thread notifications.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}
