#pragma once

#include <windows.h>

#include <string>

#include "vora/core/P.h"
#include "zel2/common/IZELPlugin.h"

namespace zel2::host {

/// A plug-in DLL loaded the way an application loads it: LoadLibraryW, the one export, and a plug-in
/// object made around the caller's host. The library owns the module and that object. Sources and
/// formats the plug-in makes run code of the module, so the caller releases every one of them before
/// the library is unloaded (by unload or the destructor); the host object may outlive it. Not
/// copyable; one thread at a time.
class CPluginLibrary {
public:
    /// The name of the plug-in DLL that zel2_host looks for beside itself.
    static constexpr wchar_t defaultFileName[] = L"zel2_wmf.dll";

    /// Loads the DLL at path, or defaultFileName from the program's own folder when path is empty.
    /// Throws vora::CError naming the DLL when it does not load, lacks the export, or makes no
    /// plug-in (what the export throws becomes the message), the DLL unloaded again.
    CPluginLibrary(const std::wstring& path, common::IZELHost* host);
    ~CPluginLibrary() { unload(); }
    CPluginLibrary(const CPluginLibrary&) = delete;
    CPluginLibrary& operator=(const CPluginLibrary&) = delete;

    /// Null after unload.
    common::IZELPlugin* plugin() const { return plugin_.get(); }
    HMODULE module() const { return module_; }

    /// Releases the plug-in object, then frees the module. A second call does nothing.
    void unload() noexcept;

private:
    HMODULE module_ = nullptr;
    vora::P<common::IZELPlugin> plugin_;
};

}  // namespace zel2::host
