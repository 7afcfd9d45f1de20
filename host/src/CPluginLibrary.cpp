#include "zel2/host/CPluginLibrary.h"

#include <vector>

#include "vora/win32/base/win32Toolkit.h"
#include "zel2/host/decodeToWav.h"
#include "zel2/host/hostError.h"
#include "zel2/host/wideText.h"

namespace zel2::host {

namespace {

/// A DLL from the program's own folder. The search covers that folder and then the system's, not the
/// current folder, and the DLL's own imports are found the same way (the runtime beside the
/// program first). Where the system has no such search (Windows 7 without its loader update), the
/// name is put after the program's path.
HMODULE loadBesideProgram(const wchar_t* name) {
    if (HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS)) return module;
    if (GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD length = 0;
    while ((length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()))) ==
           buffer.size())
        buffer.resize(buffer.size() * 2);
    std::wstring path(buffer.data(), length);
    path.erase(path.find_last_of(L'\\') + 1);
    return LoadLibraryW((path + name).c_str());
}

}  // namespace

CPluginLibrary::CPluginLibrary(const std::wstring& givenPath, common::IZELHost* host) {
    const std::wstring path =
        givenPath.empty() ? std::wstring(defaultFileName) + L" beside the program" : givenPath;
    module_ = givenPath.empty() ? loadBesideProgram(defaultFileName) : LoadLibraryW(givenPath.c_str());
    if (!module_) {
        const DWORD error = GetLastError();
        // The system's own text for this one names no file ("Bad EXE format for %1").
        if (error == ERROR_BAD_EXE_FORMAT)
            throwHostError(path +
                           L" is not a plug-in DLL: it is no Windows library, or one for another kind of "
                           L"processor than this " +
                           std::to_wstring(sizeof(void*) * 8) + L"-bit host");
        throwHostError(L"cannot load the plug-in " + path + L": " + systemMessage(error));
    }
    auto* create = vora::win32::procAddress<common::PluginCreateFunction*>(module_, common::pluginCreateName);
    if (!create) {
        unload();
        throwHostError(path + L" is not a plug-in DLL: it has no export " + toWide(common::pluginCreateName));
    }
    // An exception from the export belongs to the module's code, so it must be read, and gone,
    // before the module is.
    std::wstring failure;
    try {
        plugin_ = create(host);
    } catch (...) {
        failure = describeCurrentException();
    }
    if (!plugin_) {
        unload();
        throwHostError(L"the plug-in " + path + L" failed to start: " +
                       (failure.empty() ? L"it made no plug-in" : failure));
    }
}

void CPluginLibrary::unload() noexcept {
    plugin_.reset();
    if (module_) FreeLibrary(std::exchange(module_, nullptr));
}

}  // namespace zel2::host
