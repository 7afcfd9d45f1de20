#pragma once

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/text/String.h"
#include "vora/uri/IURI.h"
#include "zel2/common/IFormat.h"
#include "zel2/common/IPluginExtensions.h"
#include "zel2/common/ISource.h"
#include "zel2/common/IZELHost.h"

namespace zel2::common {

/// What a host sees of a plug-in: its name, what it can do, and the sources and formats it makes.
/// A plug-in answers on the host's calling thread and starts no thread of its own.
class IZELPlugin : public virtual vora::IBase {
public:
    /// Request flags of getExtensions, createSource and createFormat; several may be set.
    static constexpr int requestAudioSource = 2;
    static constexpr int requestVideoFormat = 8;
    static constexpr int requestAudioFormat = 16;

    virtual vora::String getName() = 0;
    /// The request flags the plug-in serves.
    virtual int getCapabilities() = 0;
    /// The extensions served for the requested kinds, without dots; an empty list when none.
    virtual vora::P<IPluginExtensions> getExtensions(int flags) = 0;
    /// A closed source for uri, or null when the plug-in does not serve the request. parameters
    /// points to a block that starts with its own size in bytes, or is null; it is copied.
    virtual vora::P<ISource> createSource(vora::IURI* uri, int flags, int reserved,
                                          const void* parameters) = 0;
    /// A closed format for uri, or null when the plug-in does not serve the request; the block as
    /// for createSource.
    virtual vora::P<IFormat> createFormat(vora::IURI* uri, int flags, int reserved,
                                          const void* parameters) = 0;
    virtual vora::P<vora::IBase> operation5(int first, int second) = 0;
};

/// The plug-in's one export: a new plug-in object around a host that must not be null. The host
/// is borrowed; the plug-in takes its own reference.
using PluginCreateFunction = vora::P<IZELPlugin>(IZELHost* host);
inline constexpr char pluginCreateName[] = "zel2_pluginCreate";

}  // namespace zel2::common
