/*
 * Decodes one audio stream with FFmpeg and converts each frame to 16-bit interleaved PCM. Packets
 * go in through decode, which collects every frame the decoder has ready and passes it to convert;
 * a null packet drains the decoder at the end. The resampler context is made with the first frame,
 * whose sample format it needs, and reused until a reset closes it.
 */
#include "CAudioDecoder.h"

#include <nserror.h>

extern "C" {
#include <libavutil/opt.h>
}

namespace zel2::standin {

HRESULT CAudioDecoder::create(const AVStream& stream, std::unique_ptr<CAudioDecoder>& decoder) {
    decoder.reset();
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec) return NS_E_UNRECOGNIZED_STREAM_TYPE;
    std::unique_ptr<CAudioDecoder> made(new CAudioDecoder);
    made->context_ = avcodec_alloc_context3(codec);
    made->frame_ = av_frame_alloc();
    // Early returns leave the cleanup to the destructor, whose FFmpeg free functions accept null
    // pointers.
    if (!made->context_ || !made->frame_) return E_OUTOFMEMORY;
    if (avcodec_parameters_to_context(made->context_, stream.codecpar) < 0) return E_OUTOFMEMORY;
    made->context_->pkt_timebase = stream.time_base;
    // Decoding stays on the caller's thread.
    made->context_->thread_count = 1;
    if (avcodec_open2(made->context_, codec, nullptr) < 0 || made->channels() <= 0 || made->rate() <= 0)
        return NS_E_UNRECOGNIZED_STREAM_TYPE;
    decoder = std::move(made);
    return S_OK;
}

CAudioDecoder::~CAudioDecoder() {
    swr_free(&converter_);
    av_frame_free(&frame_);
    avcodec_free_context(&context_);
}

void CAudioDecoder::decode(const AVPacket* packet, std::vector<DecodedAudio>& out) {
    if (!packet) {
        if (drained_) return;
        drained_ = true;
    }
    if (avcodec_send_packet(context_, packet) < 0) return;
    while (avcodec_receive_frame(context_, frame_) >= 0) {
        DecodedAudio audio;
        if (convert(*frame_, audio) && audio.frames > 0) out.push_back(std::move(audio));
        av_frame_unref(frame_);
    }
}

void CAudioDecoder::reset() {
    avcodec_flush_buffers(context_);
    // Closing drops samples the converter still holds and marks it uninitialized, so convert sets
    // it up again with the next frame.
    if (converter_) swr_close(converter_);
    drained_ = false;
}

bool CAudioDecoder::convert(const AVFrame& frame, DecodedAudio& out) {
    // The buffer below is sized from the stream's channel count and the converter is set up for
    // one rate, so a frame that differs is dropped.
    if (frame.ch_layout.nb_channels != channels() || frame.sample_rate != rate()) return false;
    if (!converter_ || !swr_is_initialized(converter_)) {
        // Only the sample format changes; rate and channels stay the file's. (This FFmpeg takes the
        // layouts by non-const pointer, so it gets a copy.)
        AVChannelLayout layout{};
        if (av_channel_layout_copy(&layout, &frame.ch_layout) < 0) return false;
        const int made =
            swr_alloc_set_opts2(&converter_, &layout, AV_SAMPLE_FMT_S16, frame.sample_rate, &layout,
                                static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
        av_channel_layout_uninit(&layout);
        if (made < 0 || swr_init(converter_) < 0) return false;
    }
    // Two bytes a sample: 1,024 stereo frames take 4,096 bytes. The rate does not change, so the
    // input's frame count is room enough.
    out.pcm.resize(static_cast<std::size_t>(frame.nb_samples) * channels() * 2);
    uint8_t* target = out.pcm.data();
    const int frames = swr_convert(converter_, &target, frame.nb_samples,
                                   const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
    if (frames < 0) return false;
    out.frames = frames;
    out.pcm.resize(static_cast<std::size_t>(frames) * channels() * 2);
    out.timestamp = frame.best_effort_timestamp;
    return true;
}

}  // namespace zel2::standin
