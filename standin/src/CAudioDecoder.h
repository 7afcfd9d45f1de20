#pragma once

#include <windows.h>

#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

namespace zel2::standin {

/// Decoded sound of one packet or more: 16-bit interleaved PCM at the stream's rate and channels.
struct DecodedAudio {
    std::vector<BYTE> pcm;
    int frames = 0;
    /// The first frame's time stamp in the stream's time base, AV_NOPTS_VALUE when unknown.
    INT64 timestamp = AV_NOPTS_VALUE;
};

/// FFmpeg's decoder for one audio stream, with the conversion to 16-bit interleaved PCM. Belongs to
/// the reader that holds it.
class CAudioDecoder {
public:
    /// NS_E_UNRECOGNIZED_STREAM_TYPE when no decoder serves the stream's codec.
    static HRESULT create(const AVStream& stream, std::unique_ptr<CAudioDecoder>& decoder);
    ~CAudioDecoder();
    CAudioDecoder(const CAudioDecoder&) = delete;
    CAudioDecoder& operator=(const CAudioDecoder&) = delete;

    int rate() const { return context_->sample_rate; }
    int channels() const { return context_->ch_layout.nb_channels; }

    /// Decodes packet, or with null drains what the decoder holds back at the end, appending what
    /// comes out. A packet the decoder refuses as damaged is passed over, so a damaged or truncated
    /// file plays as far as it can.
    void decode(const AVPacket* packet, std::vector<DecodedAudio>& out);
    /// Forgets all state, before reading from another place.
    void reset();

private:
    CAudioDecoder() = default;
    bool convert(const AVFrame& frame, DecodedAudio& out);

    AVCodecContext* context_ = nullptr;
    SwrContext* converter_ = nullptr;
    AVFrame* frame_ = nullptr;
    // The decoder drains only once after each reset.
    bool drained_ = false;
};

}  // namespace zel2::standin
