#pragma once

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/text/String.h"
#include "vora/uri/IURI.h"
#include "zel2/audio/IAudioChunk.h"

namespace zel2::common {

/// Something the host reads media from: made closed by a plug-in, opened and closed by the host.
/// One caller at a time.
class ISource : public virtual vora::IBase {
public:
    virtual bool isOpen() = 0;
    /// Throws when the media cannot be opened.
    virtual void open() = 0;
    virtual void close() = 0;
    /// Moves the reading position to seconds; an open source only.
    virtual void skipToTime(double seconds) = 0;
    /// Seconds; negative while unknown.
    virtual double getLength() = 0;
    virtual int operation5() = 0;
    /// Set once the media is read to its end; cleared by close.
    virtual bool isEndOfStream() = 0;
    /// Seconds; the next opening starts there.
    virtual void setStartPosition(double seconds) = 0;
    virtual double getStartPosition() = 0;
    virtual vora::P<vora::IURI> getURI() = 0;
    virtual bool operation10() = 0;
    virtual vora::String getPluginName() = 0;
};

/// A source of PCM audio chunks in the format the host asked for.
class IAudioSource : public virtual ISource {
public:
    /// The channel layouts of getChannelLayout.
    static constexpr int layoutStereo = 3;
    static constexpr int layoutMono = 4;
    static constexpr int layoutOther = 0;

    virtual vora::P<vora::IBase> operation0() = 0;
    virtual void operation1(int value) = 0;
    /// The next chunk, or null at the end of the media or after a failure.
    virtual vora::P<audio::IAudioChunk> getNextAudioChunk() = 0;
    /// The format of the chunks the host receives.
    virtual int getSampleRate() = 0;
    virtual int getChannels() = 0;
    virtual int getBytesPerSample() = 0;
    virtual int getChannelLayout() = 0;
};

}  // namespace zel2::common
