#pragma once

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "zel2/common/IZELHost.h"
#include "zel2/common/IZELPlugin.h"

namespace zel2::wmf {

/// The Windows Media plug-in: it reads ".wma", ".mp3" and ".qvtaudio" files and writes WMA and WMV
/// files, each offer and each creation gated by the host's format switches. Making one connects the
/// library's log to the host's log; destroying any plug-in object ends that forwarding for every
/// host log. It owns no thread and answers on the host's calling thread; after construction it
/// changes no state.
class CPlugin final : public vora::CObject, public virtual common::IZELPlugin {
public:
    /// Capabilities: the three kinds of request together.
    static constexpr int capabilities = requestAudioSource | requestVideoFormat | requestAudioFormat;

    /// The host must not be null (vora::CInvalidArgError); the plug-in takes a reference on it.
    explicit CPlugin(common::IZELHost* host);
    ~CPlugin() override;
    CPlugin(const CPlugin&) = delete;
    CPlugin& operator=(const CPlugin&) = delete;

    /// "zel2_wmf".
    vora::String getName() override;
    int getCapabilities() override { return capabilities; }
    /// "wma", "mp3", "qvtaudio" for sources, "wma" for audio formats and "wmv" for video formats,
    /// as far as the switches allow, each once.
    vora::P<common::IPluginExtensions> getExtensions(int flags) override;
    /// A closed CWMASource for the rate, channels and bytes per sample at offsets 8, 12 and 16 of
    /// the block, or null: without the source flag, for a switched-off format, and when making the
    /// source fails, which is not reported.
    vora::P<common::ISource> createSource(vora::IURI* uri, int flags, int reserved,
                                          const void* parameters) override;
    /// A closed CWMAFormat for the audio request (the rate, channels and bytes per sample at offsets
    /// 96, 100 and 104 of the block), else a closed CWMVFormat for the video request, or null: for
    /// a switched-off format and when making the writer fails, which is not reported.
    vora::P<common::IFormat> createFormat(vora::IURI* uri, int flags, int reserved,
                                          const void* parameters) override;
    /// Always null: the plug-in offers nothing here.
    vora::P<vora::IBase> operation5(int first, int second) override;

private:
    bool enabled(int format) { return host_->isFormatEnabled(format); }

    vora::P<common::IZELHost> host_;
};

}  // namespace zel2::wmf
