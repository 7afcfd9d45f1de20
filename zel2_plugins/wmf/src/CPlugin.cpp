/*
 * Tells the host which file extensions the plug-in handles, and makes the audio sources and the
 * audio and video writers for them. The request flags choose the kind of object, and the host's
 * format switches can rule a format out. Numbers from the host's parameter block pass through a
 * bounded copy before they reach a source or the audio writer. A refused request and a failed
 * construction both come back as null.
 */
#include "zel2/wmf/CPlugin.h"

#include "vora/core/errors.h"
#include "zel2/common/CPluginExtensions.h"
#include "zel2/common/CVoraToZelLog.h"
#include "zel2/wmf/CWMAFormat.h"
#include "zel2/wmf/CWMASource.h"
#include "zel2/wmf/CWMVFormat.h"
#include "zel2/wmf/ParameterBlock.h"

namespace zel2::wmf {

namespace {

using common::IZELHost;

// The audio source's parameter block.
constexpr std::size_t sourceBlockCapacity = 36;
// A short block leaves the later fields 0: a size word of 12 copies bytes 0 to 11, so the rate
// arrives while channels and bytes per sample read 0.
constexpr std::size_t sourceRateOffset = 8;
constexpr std::size_t sourceChannelsOffset = 12;
constexpr std::size_t sourceBytesOffset = 16;

// The writers' parameter block; the audio writer reads three fields of it.
constexpr std::size_t writerBlockCapacity = CWMVFormat::blockCapacity;
constexpr std::size_t writerRateOffset = 96;
constexpr std::size_t writerChannelsOffset = 100;
constexpr std::size_t writerBytesOffset = 104;

// The extension is compared with its leading dot, unlike the names that getExtensions hands out.
bool hasExtension(vora::IURI& uri, const char* extension) {
    return uri.getExtension()->equalsIgnoreCase(extension, 0, -1);
}

}  // namespace

CPlugin::CPlugin(IZELHost* host) : host_(host) {
    // This must stay ahead of the registration, which goes through host_.
    if (!host) throw vora::CInvalidArgError("host", "CPlugin::CPlugin", nullptr, nullptr);
    common::CVoraToZelLog::registerForHostLog(host_->getLog().get());
}

CPlugin::~CPlugin() {
    common::CVoraToZelLog::unregisterAll();
}

vora::String CPlugin::getName() {
    return "zel2_wmf";
}

vora::P<common::IPluginExtensions> CPlugin::getExtensions(int flags) {
    const auto extensions = vora::newObject<common::CPluginExtensions>();
    // The flags are tested one by one, so a host may ask for several kinds at once and gets one
    // combined list.
    if (flags & requestAudioSource) {
        if (enabled(IZELHost::formatWma)) extensions->addExtension("wma");
        if (enabled(IZELHost::formatMp3)) {
            extensions->addExtension("mp3");
            extensions->addExtension("qvtaudio");
        }
    }
    if ((flags & requestAudioFormat) && enabled(IZELHost::formatWma)) extensions->addExtension("wma");
    if ((flags & requestVideoFormat) && enabled(IZELHost::formatWmv)) extensions->addExtension("wmv");
    return extensions;
}

vora::P<common::ISource> CPlugin::createSource(vora::IURI* uri, int flags, int, const void* parameters) {
    if (!(flags & requestAudioSource) || !uri) return {};
    // These tests only turn away the named extensions when their format is off; a URI with another
    // extension goes on to the constructor.
    if (!enabled(IZELHost::formatMp3) && (hasExtension(*uri, ".mp3") || hasExtension(*uri, ".qvtaudio")))
        return {};
    if (!enabled(IZELHost::formatWma) && hasExtension(*uri, ".wma")) return {};
    const ParameterBlock<sourceBlockCapacity> block(parameters);
    try {
        // Construction already reads the file's header, so an unreadable file fails here and not
        // at open. The source is handed over closed.
        return vora::newObject<CWMASource>(host_.get(), getName(), uri, block.field(sourceRateOffset),
                                           block.field(sourceChannelsOffset), block.field(sourceBytesOffset));
    } catch (...) {
        return {};  // meant: the host learns of a source it cannot have by getting none
    }
}

vora::P<common::IFormat> CPlugin::createFormat(vora::IURI* uri, int flags, int, const void* parameters) {
    if (!uri) return {};
    if (flags & requestAudioFormat) {
        // This branch wins over the video one, also when it refuses.
        if (!enabled(IZELHost::formatMp3) && hasExtension(*uri, ".mp3")) return {};
        if (!enabled(IZELHost::formatWma) && hasExtension(*uri, ".wma")) return {};
        const ParameterBlock<writerBlockCapacity> block(parameters);
        try {
            // A null block gives three zeros, which the constructor accepts; the writer's open
            // then throws.
            return vora::newObject<CWMAFormat>(host_.get(), getName(), uri, block.field(writerRateOffset),
                                               block.field(writerChannelsOffset),
                                               block.field(writerBytesOffset));
        } catch (...) {
            return {};
        }
    }
    if (flags & requestVideoFormat) {
        if (!enabled(IZELHost::formatWmv)) return {};
        // Only for errno: the writer makes its own copy by its own rule.
        const ParameterBlock<writerBlockCapacity> sizeTest(parameters);
        try {
            // The writer gets the host's own pointer, not sizeTest. A size word of 200 therefore
            // still yields a writer, with all fields zero but the size, and its open throws.
            return vora::newObject<CWMVFormat>(host_.get(), getName(), uri, parameters);
        } catch (...) {
            return {};
        }
    }
    return {};
}

vora::P<vora::IBase> CPlugin::operation5(int, int) {
    return {};
}

}  // namespace zel2::wmf
