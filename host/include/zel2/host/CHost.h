#pragma once

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "zel2/common/IZELHost.h"

namespace zel2::host {

/// The host object handed to the plug-in: one memory manager for every block the plug-in asks for,
/// the host's log, and a yes to every format switch except those the caller turned off. It holds no
/// reference to the plug-in, so the plug-in and everything it made may keep it alive freely. Its
/// answers never change after construction; any thread may ask.
class CHost final : public vora::CObject, public virtual common::IZELHost {
public:
    /// disabledFormats: bits of isFormatEnabled to answer no to (formatMp3, formatWmv, formatWma).
    explicit CHost(vora::P<common::IZELHostLog> log, int disabledFormats = 0);

    vora::P<vora::IMemoryManager> getMemoryManager() override { return memory_; }
    vora::P<common::IZELHostLog> getLog() override { return log_; }
    bool isFormatEnabled(int format) override { return format != 0 && (format & disabled_) == 0; }

private:
    const vora::P<vora::IMemoryManager> memory_;
    const vora::P<common::IZELHostLog> log_;
    const int disabled_;
};

}  // namespace zel2::host
