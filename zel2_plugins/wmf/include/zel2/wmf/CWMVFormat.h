#pragma once

#include <array>
#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/text/String.h"
#include "vora/uri/IURI.h"
#include "zel2/common/IFormat.h"
#include "zel2/common/IZELHost.h"
#include "zel2/wmf/wmRuntime.h"

namespace zel2::wmf {

/// Writes 32-bit XRGB pictures into a Windows Media Video file with the "Windows Media Video 9"
/// codec, in one pass or in two: in the first the encoder only analyses the frames, and a null
/// frame ends it. The host's parameter block gives size, bit rate, frame duration and the passes.
/// Failures throw common::CZELError; nothing is logged. One caller at a time.
class CWMVFormat final : public vora::CObject, public virtual common::IVideoFormat {
public:
    /// The parameter block's offsets; every field is a little-endian 32-bit signed integer.
    static constexpr std::size_t blockCapacity = 120;
    static constexpr std::size_t offsetWidth = 4;
    static constexpr std::size_t offsetHeight = 8;
    static constexpr std::size_t offsetBitrate = 20;
    static constexpr std::size_t offsetFrameNumerator = 28;
    static constexpr std::size_t offsetFrameDenominator = 32;
    static constexpr std::size_t offsetMaxBitrate = 76;
    static constexpr std::size_t offsetPass = 80;
    /// Pass values: the first of two passes is running, or the second.
    static constexpr int passFirst = 1;
    static constexpr int passSecond = 2;

    /// Copies the block when its size word is 1 to 120, else keeps all zeros; the copy's size word
    /// is 120 either way. The host is referenced.
    CWMVFormat(common::IZELHost* host, const vora::String& pluginName, vora::IURI* uri,
               const void* parameters);
    ~CWMVFormat() override;
    CWMVFormat(const CWMVFormat&) = delete;
    CWMVFormat& operator=(const CWMVFormat&) = delete;

    bool isOpen() override { return open_; }
    /// Configures the codec and begins writing (and the first pass, for two). Nothing when open.
    /// A block without a positive picture size, bit rate or frame duration throws
    /// common::CZELError; so does every failed step, after the writer and its file are released.
    void open() override;
    /// Ends the writing and releases the writer; throws when ending failed, after releasing.
    void close() override;
    vora::P<vora::IURI> getURI() override { return uri_; }
    bool operation4() override { return true; }
    vora::String getPluginName() override { return pluginName_; }
    std::int64_t estimateSize(double) override { return 0; }

    void* getParameters() override { return parameters_.data(); }
    /// Writes the picture at its time; null ends the first of two passes. common::CZELError for a
    /// writer that is not open, and for a picture of another size than the configured one, with a
    /// block too small for its size or with a negative or not-a-number time, or one too late for
    /// a sample time (2^64 units of 100 ns or more). A frame the runtime does not take is never
    /// lost silently: a busy runtime is flushed and asked once more, and a second refusal throws
    /// common::CZELError naming line 391.
    void writeFrame(common::IZELPicture* picture) override;
    int operation2() override { return 1; }

    /// Passes a result of 0 or above; throws common::CZELError naming the line and the result.
    static void checkResult(HRESULT result, int line);
    /// The symbolic name of the results the runtime is known to give; "unknown" for the rest.
    static const char* errorName(HRESULT result);
    /// Key-frame spacing in 100-ns units for a bit rate.
    static std::int64_t keyFrameSpacing(int bitrate);

private:
    /// The first format of the video codec, or null when the runtime has none.
    ComPtr<IWMStreamConfig> createStreamConfig();
    /// The steps of open after the block's check; the caller releases the writer when one fails.
    void openWriter();
    void configureStream(IWMStreamConfig& config, ComPtr<IWMVideoMediaProps>& video);
    void openSecondPassEncoding();
    std::int32_t field(std::size_t offset) const;
    void setField(std::size_t offset, std::int32_t value);

    vora::P<common::IZELHost> host_;
    vora::String pluginName_;
    std::array<unsigned char, blockCapacity> parameters_{};
    vora::P<vora::IURI> uri_;
    ComPtr<IWMWriter> writer_;
    ComPtr<IWMWriterPreprocess> preprocessor_;
    bool open_ = false;
    int videoInput_ = 0;
};

}  // namespace zel2::wmf
