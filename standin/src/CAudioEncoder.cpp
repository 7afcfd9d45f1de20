/*
 * Encodes PCM to Windows Media Audio with FFmpeg. Input is resampled to planar float at the output
 * rate, queued, and cut into frames of the size the encoder demands; the resulting packets are
 * timed in 100-ns units from the first sample's time. The encoder must be opened before samples
 * are passed in, and draining comes last, since it ends the encoder's input. The resampler and the
 * queue carry sound over from one call to the next, so a call may yield no packet at all.
 */
#include "CAudioEncoder.h"

#include <cstring>

namespace zel2::standin {

namespace {

AVSampleFormat inputFormat(int bits) {
    switch (bits) {
        case 8:
            return AV_SAMPLE_FMT_U8;
        case 16:
            return AV_SAMPLE_FMT_S16;
        default:  // 24-bit samples are widened to 32 first
            return AV_SAMPLE_FMT_S32;
    }
}

}  // namespace

// Only copies numbers; FFmpeg's objects are made in open. The input must hold a WAVEFORMATEX,
// since its pointer is used unchecked.
CAudioEncoder::CAudioEncoder(const CMediaType& input, const WAVEFORMATEX& output, DWORD bitrate)
    : inputRate_(static_cast<int>(input.wave()->nSamplesPerSec)),
      inputChannels_(input.wave()->nChannels),
      inputBits_(input.wave()->wBitsPerSample),
      outputRate_(static_cast<int>(output.nSamplesPerSec)),
      outputChannels_(output.nChannels),
      bitrate_(bitrate) {}

CAudioEncoder::~CAudioEncoder() {
    av_frame_free(&frame_);
    if (queue_) av_audio_fifo_free(queue_);
    swr_free(&converter_);
    avcodec_free_context(&context_);
}

HRESULT CAudioEncoder::open(AVCodecParameters& parameters) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    if (!codec) return NS_E_AUDIO_CODEC_NOT_INSTALLED;
    context_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    if (!context_ || !frame_) return E_OUTOFMEMORY;
    context_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context_->sample_rate = outputRate_;
    av_channel_layout_default(&context_->ch_layout, outputChannels_);
    context_->bit_rate = bitrate_;
    // One tick is one output sample, so a frame's time stamp is simply the number of samples sent
    // before it.
    context_->time_base = {1, outputRate_};
    context_->thread_count = 1;
    if (avcodec_open2(context_, codec, nullptr) < 0) return NS_E_AUDIO_CODEC_ERROR;

    AVChannelLayout inputLayout{};
    av_channel_layout_default(&inputLayout, inputChannels_);
    const int made = swr_alloc_set_opts2(&converter_, &context_->ch_layout, AV_SAMPLE_FMT_FLTP, outputRate_,
                                         &inputLayout, inputFormat(inputBits_), inputRate_, 0, nullptr);
    av_channel_layout_uninit(&inputLayout);
    if (made < 0 || swr_init(converter_) < 0) return NS_E_AUDIO_CODEC_ERROR;
    // The frame size is known only after avcodec_open2, so the queue and the frame buffer are made
    // after it.
    queue_ = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, outputChannels_, context_->frame_size);
    frame_->format = AV_SAMPLE_FMT_FLTP;
    frame_->nb_samples = context_->frame_size;
    frame_->sample_rate = outputRate_;
    if (!queue_ || av_channel_layout_copy(&frame_->ch_layout, &context_->ch_layout) < 0 ||
        av_frame_get_buffer(frame_, 0) < 0)
        return E_OUTOFMEMORY;
    if (avcodec_parameters_from_context(&parameters, context_) < 0) return E_OUTOFMEMORY;
    open_ = true;
    return S_OK;
}

bool CAudioEncoder::convert(const uint8_t* data, int frames) {
    // An upper bound that includes samples the resampler kept from earlier calls; the real count
    // comes from swr_convert.
    const int room = swr_get_out_samples(converter_, frames);
    if (room < 0) return false;
    if (room == 0) return true;
    converted_.resize(static_cast<std::size_t>(room) * outputChannels_);
    std::vector<uint8_t*> planes(static_cast<std::size_t>(outputChannels_));
    // The planes lie one after another in a single buffer. With room for 1,200 samples in stereo,
    // the second channel starts at index 1,200.
    for (int channel = 0; channel < outputChannels_; ++channel)
        planes[channel] =
            reinterpret_cast<uint8_t*>(converted_.data() + static_cast<std::size_t>(channel) * room);
    const uint8_t* input[] = {data};
    // Null data makes the resampler give out what it still holds; drain relies on this.
    const int got = swr_convert(converter_, planes.data(), room, data ? input : nullptr, frames);
    if (got < 0) return false;
    return got == 0 || av_audio_fifo_write(queue_, reinterpret_cast<void**>(planes.data()), got) == got;
}

HRESULT CAudioEncoder::encode(ULONGLONG time, const BYTE* data, DWORD length,
                              std::vector<EncodedPacket>& out) {
    // Only the first call's time is used. Later packets are timed by counting the samples encoded
    // since.
    if (!started_) {
        started_ = true;
        origin_ = time;
    }
    const int frameBytes = inputChannels_ * inputBits_ / 8;
    // An incomplete frame at the end is ignored: 10 bytes of 16-bit stereo, 4 bytes a frame, make
    // 2 frames.
    const int frames = static_cast<int>(length / static_cast<DWORD>(frameBytes));
    if (frames == 0) return S_OK;
    const uint8_t* samples = data;
    if (inputBits_ == 24) {
        // Little-endian 24-bit values into the top of 32-bit ones.
        const std::size_t count = static_cast<std::size_t>(frames) * inputChannels_;
        widened_.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const BYTE* value = data + 3 * i;
            // Bytes 01 02 03 become 0x03020100. The sign bit lands in bit 31, so negative samples
            // stay negative, and shifting unsigned values avoids signed overflow.
            widened_[i] = static_cast<int32_t>(static_cast<uint32_t>(value[0]) << 8 |
                                               static_cast<uint32_t>(value[1]) << 16 |
                                               static_cast<uint32_t>(value[2]) << 24);
        }
        samples = reinterpret_cast<const uint8_t*>(widened_.data());
    }
    if (!convert(samples, frames) || !encodeQueued(false, out)) return NS_E_AUDIO_CODEC_ERROR;
    return S_OK;
}

HRESULT CAudioEncoder::drain(std::vector<EncodedPacket>& out) {
    // The order matters: the resampler's remainder must reach the queue before the queue is
    // emptied, and the null frame, after which the encoder accepts no more, comes last.
    if (!convert(nullptr, 0) || !encodeQueued(true, out)) return NS_E_AUDIO_CODEC_ERROR;
    if (avcodec_send_frame(context_, nullptr) < 0 || !collect(out)) return NS_E_AUDIO_CODEC_ERROR;
    return S_OK;
}

bool CAudioEncoder::encodeQueued(bool last, std::vector<EncodedPacket>& out) {
    const int whole = context_->frame_size;
    // With a frame size of 2,048 and 5,000 samples queued, two frames go out and 904 samples stay
    // for the next call. When last is set, they go out as a short frame.
    while (av_audio_fifo_size(queue_) >= whole || (last && av_audio_fifo_size(queue_) > 0)) {
        // A short final frame is padded by the encoder.
        const int frames = std::min(whole, av_audio_fifo_size(queue_));
        // The encoder may still hold a reference to the previous frame's data, which must not be
        // overwritten.
        if (av_frame_make_writable(frame_) < 0) return false;
        frame_->nb_samples = frames;
        if (av_audio_fifo_read(queue_, reinterpret_cast<void**>(frame_->data), frames) != frames)
            return false;
        frame_->pts = sent_;
        sent_ += frames;
        if (avcodec_send_frame(context_, frame_) < 0 || !collect(out)) return false;
    }
    return true;
}

bool CAudioEncoder::collect(std::vector<EncodedPacket>& out) {
    const std::size_t first = out.size();
    if (!receive(*context_, out)) return false;
    // Packets already in out have been shifted before, so only the new ones are adjusted. At
    // 44,100 Hz a packet at sample 22,050 lies at 5,000,000 units; with an origin of 10,000,000 it
    // gets 15,000,000.
    for (std::size_t i = first; i < out.size(); ++i) {
        AVPacket& packet = *out[i];
        av_packet_rescale_ts(&packet, context_->time_base, kHundredNanosecondBase);
        packet.pts += static_cast<int64_t>(origin_);
        packet.dts += static_cast<int64_t>(origin_);
    }
    return true;
}

}  // namespace zel2::standin
