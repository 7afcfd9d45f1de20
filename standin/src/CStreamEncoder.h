#pragma once

#include <windows.h>
#include <nserror.h>

#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace zel2::standin {

struct AVPacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
/// An encoded packet whose pts, dts and duration count 100-ns units.
using EncodedPacket = std::unique_ptr<AVPacket, AVPacketDeleter>;

/// The 100-ns time base of the runtime, in FFmpeg's terms.
inline constexpr AVRational kHundredNanosecondBase{1, 10'000'000};

/// FFmpeg's encoder for one stream of a written file, fed with the samples of the stream's input.
/// It opens with the first sample (or at the end of a file without one), so that a preprocessing
/// pass can go first. Belongs to the file's output, which guards it.
class CStreamEncoder {
public:
    virtual ~CStreamEncoder() = default;

    bool isOpen() const { return open_; }
    /// Opens the encoder and describes the stream in parameters. NS_E_AUDIO_CODEC_ERROR or
    /// NS_E_VIDEO_CODEC_ERROR when FFmpeg refuses the settings.
    virtual HRESULT open(AVCodecParameters& parameters) = 0;
    /// Encodes one sample of the input's format (its size checked by the writer), given at time.
    virtual HRESULT encode(ULONGLONG time, const BYTE* data, DWORD length,
                           std::vector<EncodedPacket>& out) = 0;
    /// Encodes what the encoder holds back, at the end of the file.
    virtual HRESULT drain(std::vector<EncodedPacket>& out) = 0;

    /// A preprocessing pass: the samples are only analysed, and what was learnt shapes the encoding
    /// that follows. Only video offers it (NS_E_INVALID_REQUEST otherwise).
    virtual HRESULT beginAnalysis() { return NS_E_INVALID_REQUEST; }
    virtual HRESULT analyse(ULONGLONG, const BYTE*, DWORD) { return NS_E_INVALID_REQUEST; }
    virtual HRESULT endAnalysis() { return NS_E_INVALID_REQUEST; }

protected:
    /// Moves every packet the context has ready to out, its times still in the context's time base.
    /// False when the encoder failed.
    static bool receive(AVCodecContext& context, std::vector<EncodedPacket>& out);

    bool open_ = false;
};

}  // namespace zel2::standin
