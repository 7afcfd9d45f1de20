#pragma once

#include <map>
#include <string>

#include "CMediaType.h"
#include "CStreamEncoder.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace zel2::standin {

/// WMV 8 at the stream's picture size, bit rate and frame duration, with a key frame at least every
/// key-frame spacing (in frames: the spacing over the frame duration; FFmpeg's 12 frames when the
/// spacing is 0), from 32-bit RGB samples: bottom-up when the input's biHeight is positive, as a DIB
/// is, top-down when it is negative. Each packet carries the time of its sample. After a
/// preprocessing pass the encoder works from what the pass measured (FFmpeg's two-pass rate control),
/// so the second pass must bring the same frames, or no more of them.
class CVideoEncoder final : public CStreamEncoder {
public:
    /// input is the 32-bit RGB format the writer accepted; output the stream's VIDEOINFOHEADER.
    CVideoEncoder(const CMediaType& input, const VIDEOINFOHEADER& output, DWORD bitrate,
                  LONGLONG keyFrameSpacing);
    ~CVideoEncoder() override;

    HRESULT open(AVCodecParameters& parameters) override;
    HRESULT encode(ULONGLONG time, const BYTE* data, DWORD length, std::vector<EncodedPacket>& out) override;
    HRESULT drain(std::vector<EncodedPacket>& out) override;
    HRESULT beginAnalysis() override;
    HRESULT analyse(ULONGLONG time, const BYTE* data, DWORD length) override;
    HRESULT endAnalysis() override;

private:
    /// The picture and the converter into it, made once.
    HRESULT prepare();
    /// A context with the stream's settings and the given pass flags, or null.
    AVCodecContext* openContext(int flags);
    /// The sample as the encoder's picture, in frame_.
    bool convert(const BYTE* data);
    bool collect(std::vector<EncodedPacket>& out);
    void keepStatistics();

    const int width_;
    const int height_;
    const bool bottomUp_;
    const LONGLONG frameTime_;
    const DWORD bitrate_;
    const LONGLONG keyFrameSpacing_;
    AVCodecContext* context_ = nullptr;
    AVCodecContext* analysis_ = nullptr;
    SwsContext* scaler_ = nullptr;
    AVFrame* frame_ = nullptr;
    std::string statistics_;              // what the preprocessing pass measured
    std::map<int64_t, ULONGLONG> times_;  // sample times by frame number, until their packet comes
    int64_t frames_ = 0;
};

}  // namespace zel2::standin
