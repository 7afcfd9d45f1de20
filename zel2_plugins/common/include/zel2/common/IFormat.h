#pragma once

#include <cstdint>

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/text/String.h"
#include "vora/uri/IURI.h"
#include "zel2/audio/IAudioChunk.h"
#include "zel2/common/IZELPicture.h"

namespace zel2::common {

/// Something the host writes media into: made closed by a plug-in, opened, fed and closed by the
/// host. One caller at a time.
class IFormat : public virtual vora::IBase {
public:
    virtual bool isOpen() = 0;
    /// Throws when the output cannot be opened.
    virtual void open() = 0;
    virtual void close() = 0;
    virtual vora::P<vora::IURI> getURI() = 0;
    virtual bool operation4() = 0;
    virtual vora::String getPluginName() = 0;
    /// Bytes that seconds of media will take, roughly.
    virtual std::int64_t estimateSize(double seconds) = 0;
};

/// A format that takes PCM audio chunks of the format it was made for.
class IAudioFormat : public virtual IFormat {
public:
    virtual int getSampleRate() = 0;
    virtual int getChannels() = 0;
    virtual int getBytesPerSample() = 0;
    /// 0 for a constant bit rate, up to 1 for the best quality; taken at the next open.
    virtual void setVBRQuality(double quality) = 0;
    /// Bits per second, taken at the next open; the other two values are kept and not read.
    virtual void setBitrate(int bitrate, int second, int third) = 0;
    virtual void writeAudioChunk(audio::IAudioChunk* chunk) = 0;
};

/// A format that takes pictures.
class IVideoFormat : public virtual IFormat {
public:
    /// The format's own copy of the host's parameter block, which open and writeFrame read.
    virtual void* getParameters() = 0;
    /// A picture, or null to end the first of two passes.
    virtual void writeFrame(IZELPicture* picture) = 0;
    virtual int operation2() = 0;
};

}  // namespace zel2::common
