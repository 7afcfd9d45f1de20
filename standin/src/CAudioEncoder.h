#pragma once

#include "CMediaType.h"
#include "CStreamEncoder.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

namespace zel2::standin {

/// WMA 2 at the rate and channels of the stream's format and at its bit rate (a quality-based format
/// at the bit rate its quality stands for), from PCM of 8, 16, 24 or 32 bits at any rate and up to 8
/// channels, which swresample converts. The sound is one run from the first sample's time: later
/// sample times are recorded by the writer but do not move the sound.
class CAudioEncoder final : public CStreamEncoder {
public:
    /// input is a PCM format the writer accepted; output is the stream's compressed format.
    CAudioEncoder(const CMediaType& input, const WAVEFORMATEX& output, DWORD bitrate);
    ~CAudioEncoder() override;

    HRESULT open(AVCodecParameters& parameters) override;
    HRESULT encode(ULONGLONG time, const BYTE* data, DWORD length, std::vector<EncodedPacket>& out) override;
    HRESULT drain(std::vector<EncodedPacket>& out) override;

private:
    /// Converts frames of input (null to flush the converter) into the queue.
    bool convert(const uint8_t* data, int frames);
    /// Encodes whole frames from the queue; with last, also the rest as a short final frame.
    bool encodeQueued(bool last, std::vector<EncodedPacket>& out);
    bool collect(std::vector<EncodedPacket>& out);

    const int inputRate_;
    const int inputChannels_;
    const int inputBits_;
    const int outputRate_;
    const int outputChannels_;
    const DWORD bitrate_;
    AVCodecContext* context_ = nullptr;
    SwrContext* converter_ = nullptr;
    AVAudioFifo* queue_ = nullptr;
    AVFrame* frame_ = nullptr;
    std::vector<int32_t> widened_;  // 24-bit input, widened for the converter
    std::vector<float> converted_;
    bool started_ = false;
    ULONGLONG origin_ = 0;
    int64_t sent_ = 0;  // frames handed to the encoder
};

}  // namespace zel2::standin
