#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/text/String.h"
#include "vora/uri/IURI.h"
#include "zel2/common/IFormat.h"
#include "zel2/common/IZELHost.h"
#include "zel2/wmf/wmRuntime.h"

namespace zel2::wmf {

/// Writes PCM audio chunks into a Windows Media Audio file through a custom profile with one
/// stream of the "Windows Media Audio 9" codec, at the codec format nearest the wanted bit rate,
/// or quality when one is set. Made closed; the host sets the rate or quality, opens, writes and
/// closes. Progress and failures go to the host's log. One caller at a time.
class CWMAFormat final : public vora::CObject, public virtual common::IAudioFormat {
public:
    /// The format of the chunks that will be written; the host is referenced.
    CWMAFormat(common::IZELHost* host, const vora::String& pluginName, vora::IURI* uri, int sampleRate,
               int channels, int bytesPerSample);
    ~CWMAFormat() override;
    CWMAFormat(const CWMAFormat&) = delete;
    CWMAFormat& operator=(const CWMAFormat&) = delete;

    bool isOpen() override { return writer_ || advancedWriter_; }
    /// Builds the profile and begins writing to the URI's file, starting at time 0; nothing when
    /// open. A rate, channel count or sample size that is not positive, or a frame of more than
    /// 65535 bytes or a second of more than 2^32 - 1, throws common::CZELError. A failed call is
    /// logged, closes what was opened and throws vora::CFileAccessDeniedError when the file may
    /// not be written, common::CZELError otherwise.
    void open() override;
    /// Ends the writing and releases the writer; throws common::CZELError when ending failed,
    /// after everything is released.
    void close() override;
    vora::P<vora::IURI> getURI() override { return uri_; }
    bool operation4() override { return true; }
    vora::String getPluginName() override { return pluginName_; }
    /// Bytes at the bit rate for the whole seconds, and 45000 for the header; held within int64
    /// for any duration (not-a-number counts as no time).
    std::int64_t estimateSize(double seconds) override;

    int getSampleRate() override { return sampleRate_; }
    int getChannels() override { return channels_; }
    int getBytesPerSample() override { return bytesPerSample_; }
    void setVBRQuality(double quality) override { vbrQuality_ = quality; }
    void setBitrate(int bitrate, int second, int third) override;
    /// Writes the chunk at the running time, which then grows by the chunk's length; the chunk's
    /// own time is not used. A chunk that cannot be written is logged and throws
    /// common::CZELError, so that a full disk never passes for success.
    void writeAudioChunk(audio::IAudioChunk* chunk) override;

    /// Passes a result of 0 or above. Otherwise closes the writer, logs "message - result: %d
    /// line: %d" and throws as open does.
    void checkResult(HRESULT result, const vora::String& message, int line);
    /// A step of opening: the message and the fixed line number of its check.
    struct Step;

    /// One format of the codec as the choice weighs it: its bit rate, unless the runtime could not
    /// tell it, and whether its media type is a WAVEFORMATEX, which gives the other three.
    struct CodecFormat {
        std::optional<DWORD> bitrate;
        bool wave = false;
        int channels = 0;
        int rate = 0;
        /// The quality of a quality-based VBR format: the lowest byte of nAvgBytesPerSec.
        int quality = 0;
    };
    /// What the format is chosen for: the bit rate, or with vbr the quality on the codec's 0-to-100
    /// scale, and the writer's channels and rate, which break ties.
    struct FormatWish {
        int bitrate = 0;
        int quality = 0;
        bool vbr = false;
        int channels = 0;
        int rate = 0;
    };
    /// The index of the format to take, -1 when there is none. Formats without a bit rate or
    /// without a WAVEFORMATEX are passed over. The nearest bit rate wins (with vbr: the nearest
    /// quality); the first of equals stays unless the next has more channels, up to the writer's,
    /// or the same channels and a rate nearer the writer's: a higher one up to it (or any higher one
    /// while the kept rate is below it), a lower one down to it.
    static int chooseFormat(std::span<const CodecFormat> formats, const FormatWish& wish);
    /// A quality on the codec's scale: the integer part of quality x 100, held within int (0 for
    /// not-a-number), since the host may set any value.
    static int qualityOnScale(double quality) noexcept;

private:
    struct InputType {
        WM_MEDIA_TYPE type;
        WAVEFORMATEX wave;
    };

    void openWriter();
    /// The step's check: its message and line for a failed result.
    void checkResult(HRESULT result, const Step& step);
    /// The profile with its one audio stream; the result of the call that failed, else S_OK.
    HRESULT buildProfile();
    void makeProfile();
    DWORD findCodec(IWMCodecInfo3& codecs);
    /// Asks the codec for its formats and returns the media type of the one chooseFormat takes.
    MediaType fetchChosenFormat(IWMCodecInfo3& codecs, DWORD codec);
    void buildInputType();
    /// Gives the audio input its media type; false when the input is not audio.
    bool configureInput(DWORD input);
    void releaseWriter() noexcept;
    void writeLog(const vora::String& message);
    /// A message of the writer's with the URI's ASCII text in place of its "%s".
    vora::String message(const char* text) const;

    vora::P<vora::IURI> uri_;
    vora::P<common::IZELHost> host_;
    int sampleRate_;
    int channels_;
    int bytesPerSample_;
    double vbrQuality_ = 0.0;
    int bitrate_ = 160000;
    int bitrateSecond_ = 0;
    int bitrateThird_ = 0;
    vora::String pluginName_;
    ComPtr<IWMWriter> writer_;
    ComPtr<IWMWriterAdvanced3> advancedWriter_;
    ComPtr<IWMProfile> profile_;
    std::unique_ptr<InputType> inputType_;
    int audioInput_ = -1;
    vora::String codecName_;
    double runningTime_ = 0.0;
};

}  // namespace zel2::wmf
